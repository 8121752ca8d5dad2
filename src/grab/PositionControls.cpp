#include "PositionControls.h"

#include "media/NavMan.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSlider>

TPositionControls::TPositionControls(QLineEdit &edit, QSlider &slider, TNavMan &navigation, QObject *parent)
    : QObject(parent), edit_(&edit), slider_(&slider), navigation_(&navigation)
{
    // The manager's displays.
    connect(&navigation, &TNavMan::PositionTextChanged, this, [this](const QString &text) {
        if (edit_)
            edit_->setText(text);
    });
    connect(&navigation, &TNavMan::SeekingChanged, this, &TPositionControls::ShowSeeking);
    connect(&navigation, &TNavMan::SliderValueChanged, this, [this](int value) {
        if (slider_)
            slider_->setValue(value);
    });
    connect(&navigation, &TNavMan::SliderRangeChanged, this, [this](int minimum, int maximum) {
        if (slider_)
            slider_->setRange(minimum, maximum);
    });
    const auto [minimum, maximum] = navigation.SliderRange();
    slider.setRange(minimum, maximum);

    // The user's side: the field through its events, the slider through its signals.
    navigation.PositionEditing(edit.hasFocus());
    edit.installEventFilter(this);
    connect(&slider, &QSlider::sliderPressed, this, [this] {
        if (navigation_)
            navigation_->SliderPressed();
    });
    connect(&slider, &QSlider::sliderReleased, this, [this] {
        if (navigation_ && slider_)
            navigation_->SliderReleased(slider_->value());
    });
    // A drag goes where the slider is let go; every other move goes at once.
    connect(&slider, &QSlider::actionTriggered, this, [this](int action) {
        if (navigation_ && slider_ && action != QAbstractSlider::SliderMove && !slider_->isSliderDown())
            navigation_->SliderStepped(slider_->sliderPosition());
    });
}

bool TPositionControls::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != edit_ || !navigation_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        navigation_->PositionEditing(true);
        break;
    case QEvent::FocusOut:
        navigation_->PositionEditing(false);
        break;
    case QEvent::KeyPress:
        if (const int key = static_cast<QKeyEvent *>(event)->key();
            (key == Qt::Key_Return || key == Qt::Key_Enter) && navigation_->PositionEntered(edit_->text())) {
            MoveFocusOn();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Grey italics while a seek runs, black upright text otherwise.
void TPositionControls::ShowSeeking(bool seeking)
{
    if (!edit_)
        return;
    QFont font = edit_->font();
    font.setItalic(seeking);
    edit_->setFont(font);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Text, seeking ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::black));
    edit_->setPalette(palette);
}

// After Enter the focus moves on to the next control, as a dialog's Enter would: queued, once
// the key's handling is over.
void TPositionControls::MoveFocusOn()
{
    if (!edit_)
        return;
    QMetaObject::invokeMethod(
        edit_,
        [edit = edit_] {
            if (edit && edit->nextInFocusChain())
                edit->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}
