/*
 * Builds the navigation strip from commands looked up by identifier in the navigation list. It has
 * eight two-command buttons, a play button bound directly to its action, the slider, the position
 * field and the length label. TNavButton remembers the modifiers of the last mouse or key release
 * and runs the shifted command when Shift was among them. Layout places everything by fixed sizes
 * on each resize and when a volume gauge arrives.
 */
#include "NavigationStrip.h"

#include "framework/FindAction.h"

#include "framework/CustomAbstractAction.h"
#include "framework/CustomKSActionList.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>

namespace
{

constexpr int RowHeight = 26;
constexpr int ButtonWidth = 26;
constexpr int PositionEditWidth = 84;
constexpr int DurationWidth = 72;
constexpr int Gap = 4;

// The tip is the hint, or the caption when there is no hint, followed by the primary shortcut in
// the platform's notation when one is set.
QString TipFor(const TCustomAbstractAction *action)
{
    const QString what = action->Hint().isEmpty() ? action->Caption() : action->Hint();
    const QString keys = action->shortcut().toString(QKeySequence::NativeText);
    return keys.isEmpty() ? what : QStringLiteral("%1 (%2)").arg(what, keys);
}

} // namespace

TNavButton::TNavButton(TCustomAbstractAction *plain, TCustomAbstractAction *shifted, const QString &glyph,
                       QWidget *parent)
    : QToolButton(parent), plain_(plain), shifted_(shifted)
{
    setObjectName(plain->objectName());
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    // The button shows the plain command's icon, or the glyph when that command has none; the
    // shifted command's icon is not used.
    if (plain->icon().isNull())
        setText(glyph);
    else
        setIcon(plain->icon());
    ShowTip();
    connect(this, &QToolButton::clicked, this, &TNavButton::Run);
    for (TCustomAbstractAction *action : {plain_, shifted_})
        connect(action, &QAction::changed, this, &TNavButton::ShowTip);
    // Only the plain command drives the enabled state and the icon. A disabled plain command
    // therefore disables the button, whatever the shifted one's state.
    connect(plain_, &QAction::changed, this, [this] {
        setEnabled(plain_->isEnabled());
        if (!plain_->icon().isNull())
            setIcon(plain_->icon());
    });
}

void TNavButton::ShowTip()
{
    setToolTip(QStringLiteral("%1\nShift: %2").arg(TipFor(plain_), TipFor(shifted_)));
}

void TNavButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The modifiers are stored before the base class handles the release, which is where clicked
    // is emitted, so Run sees the keys held as the click completes.
    modifiers_ = event->modifiers();
    QToolButton::mouseReleaseEvent(event);
}

void TNavButton::keyReleaseEvent(QKeyEvent *event)
{
    modifiers_ = event->modifiers();
    QToolButton::keyReleaseEvent(event);
}

void TNavButton::Run()
{
    (modifiers_ & Qt::ShiftModifier ? shifted_ : plain_)->trigger();
    // Cleared after each run, so a later click that did not pass through these release handlers
    // runs the plain command.
    modifiers_ = {};
}

TNavigationStrip::TNavigationStrip(const TCustomKSActionList &navigation, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NavigationStrip"));
    PositionSlider = new QSlider(Qt::Horizontal, this);
    PositionSlider->setObjectName(QStringLiteral("PositionSlider"));
    PositionSlider->setFocusPolicy(Qt::TabFocus);
    PositionEdit = new QLineEdit(this);
    PositionEdit->setObjectName(QStringLiteral("PositionEdit"));
    PositionEdit->setToolTip(QStringLiteral("Position of the picture on screen: type one and press Enter"));
    ReculeTrackBtn = NewButton(navigation, "naReculeDebut", "naReculeTrack", QStringLiteral("|◀"));
    ReculeHighBtn = NewButton(navigation, "naReculeMinute", "naRecule10Minutes", QStringLiteral("◀◀◀"));
    ReculeMediumBtn = NewButton(navigation, "naReculeSeconde", "naRecule10Secondes", QStringLiteral("◀◀"));
    ReculeLowBtn = NewButton(navigation, "naReculeFrame", "naRecule10Frames", QStringLiteral("◀"));
    PlayBtn = new QToolButton(this);
    PlayBtn->setObjectName(QStringLiteral("PlayBtn"));
    PlayBtn->setAutoRaise(true);
    PlayBtn->setFocusPolicy(Qt::TabFocus);
    // Play takes the action as its default action, so its text, icon, tip and enabled state come
    // straight from the action rather than through TNavButton.
    PlayBtn->setDefaultAction(FindAction<TCustomAbstractAction>(navigation, "caPlay"));
    AvanceLowBtn = NewButton(navigation, "naAvanceFrame", "naAvance10Frames", QStringLiteral("▶"));
    AvanceMediumBtn = NewButton(navigation, "naAvanceSeconde", "naAvance10Secondes", QStringLiteral("▶▶"));
    AvanceHighBtn = NewButton(navigation, "naAvanceMinute", "naAvance10Minutes", QStringLiteral("▶▶▶"));
    AvanceTrackBtn = NewButton(navigation, "naAvanceFin", "naAvanceTrack", QStringLiteral("▶|"));
    DureeLab = new QLabel(this);
    DureeLab->setObjectName(QStringLiteral("DureeLab"));
    DureeLab->setAlignment(Qt::AlignCenter);
    DureeLab->setToolTip(QStringLiteral("Length of the media"));
    // Tab runs along the strip in reading order.
    QWidget *order[] = {PositionSlider,  PositionEdit,  ReculeTrackBtn, ReculeHighBtn,
                        ReculeMediumBtn, ReculeLowBtn,  PlayBtn,        AvanceLowBtn,
                        AvanceMediumBtn, AvanceHighBtn, AvanceTrackBtn};
    // Each step links one control to the next, so Tab walks the eleven controls from the slider to
    // the last button; the length label is not in the chain.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The minimum height is two rows plus the gap between them: 2 * 26 + 4 = 56.
    setMinimumSize(MinimumWidth, 2 * RowHeight + Gap);
}

TNavButton *TNavigationStrip::NewButton(const TCustomKSActionList &navigation, const char *plain,
                                        const char *shifted, const QString &glyph)
{
    return new TNavButton(FindAction<TCustomAbstractAction>(navigation, plain),
                          FindAction<TCustomAbstractAction>(navigation, shifted), glyph, this);
}

void TNavigationStrip::SetVolumeGauge(QWidget *gauge)
{
    volumeGauge_ = gauge;
    gauge->setParent(this);
    Layout();
}

void TNavigationStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void TNavigationStrip::Layout()
{
    const int w = width();
    // Without a gauge the width of -4 cancels the gap subtracted on the next line, so the slider
    // spans the full width.
    const QSize gauge = volumeGauge_ ? volumeGauge_->size() : QSize(-Gap, 0);
    PositionSlider->setGeometry(0, 0, std::max(0, w - gauge.width() - Gap), RowHeight);
    if (volumeGauge_)
        volumeGauge_->move(w - gauge.width(), (RowHeight - gauge.height()) / 2);
    // The controls row is centred; the position field on its left, the length on its right.
    QWidget *buttons[] = {ReculeTrackBtn, ReculeHighBtn,   ReculeMediumBtn, ReculeLowBtn,  PlayBtn,
                          AvanceLowBtn,   AvanceMediumBtn, AvanceHighBtn,   AvanceTrackBtn};
    // Row width is 84 + 4 + 9 * 26 + 4 + 72 = 398. At the minimum width of 392 the row starts at
    // (392 - 398) / 2 = -3, slightly off the left edge.
    const int rowWidth =
        PositionEditWidth + Gap + int(std::size(buttons)) * ButtonWidth + Gap + DurationWidth;
    const int top = RowHeight + Gap;
    int x = (w - rowWidth) / 2;
    PositionEdit->setGeometry(x, top, PositionEditWidth, RowHeight);
    x += PositionEditWidth + Gap;
    for (QWidget *button : buttons) {
        button->setGeometry(x, top, ButtonWidth, RowHeight);
        x += ButtonWidth;
    }
    DureeLab->setGeometry(x + Gap, top, DurationWidth, RowHeight);
}
