/*
 * Lays out a one-row bar for the intervallometer: an interval field, a unit list, an on/off
 * switch, a button for the sheet command, and a large counter. The field and the list write their
 * settings through the delai and unit actions in commands_. The switch applies the start or stop
 * command. The intervallometer's RemainingChanged signal fills the counter and reveals it. Its
 * RunningChanged signal sets the switch and locks the field and list during a run. Widgets are
 * placed by hand on each resize.
 */
#include "IntervalloFrame.h"

#include "session/Intervallometer.h"

#include "framework/IntegerAction.h"
#include "framework/MacroRecorder.h"
#include "framework/NopeAction.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace
{
constexpr int Margin = 6;
constexpr int FieldWidth = 90;
constexpr int ListWidth = 100;
constexpr int SwitchWidth = 60;
constexpr int SheetButtonWidth = 110;
constexpr int RowHeight = 24;
constexpr double CounterScale = 2.0; // the counter reads from afar
} // namespace

Tintervalloframe::Tintervalloframe(TIntervallometer &intervallometer, Commands commands, QWidget *parent)
    : QFrame(parent), RxSpinEdit7(new QSpinBox(this)), cboxIntervallo(new QComboBox(this)),
      RxSwitch1(new QToolButton(this)), sheetButton(new QToolButton(this)), chronolab(new QLabel(this)),
      intervallometer_(intervallometer), commands_(commands)
{
    setObjectName(QStringLiteral("intervalloframe"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    // 0 shows as it is: the setting's default, which grabs nothing until an interval is given.
    RxSpinEdit7->setRange(0, 999999);
    cboxIntervallo->addItems(
        {QStringLiteral("Frames"), QStringLiteral("Seconds"), QStringLiteral("Minutes"), {}});
    RxSwitch1->setCheckable(true);
    RxSwitch1->setToolTip(QStringLiteral("Toggle intervalometer"));
    sheetButton->setDefaultAction(commands_.sheet);
    sheetButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    chronolab->setToolTip(QStringLiteral("Number of pictures still to be grabbed"));
    chronolab->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = chronolab->font();
    big.setPointSizeF(big.pointSizeF() * CounterScale);
    big.setBold(true);
    chronolab->setFont(big);
    chronolab->hide(); // until a count is made
    // valueChanged also fires on setValue, which is why ShowSettings blocks this spin box.
    connect(RxSpinEdit7, &QSpinBox::valueChanged, this,
            [this](int value) { commands_.delai->SetValue(value); });
    // activated fires only on a user choice, so setting the index in ShowSettings does not write
    // the unit.
    connect(cboxIntervallo, &QComboBox::activated, this,
            [this](int index) { commands_.unit->SetValue(index); });
    connect(RxSwitch1, &QToolButton::clicked, this, &Tintervalloframe::SwitchClicked);
    connect(&intervallometer, &TIntervallometer::RemainingChanged, this, [this](int remaining) {
        chronolab->setText(QString::number(remaining));
        chronolab->show();
    });
    connect(&intervallometer, &TIntervallometer::RunningChanged, this, &Tintervalloframe::ShowRunning);
    // The bar starts in the Off state, before any signal arrives from the intervallometer.
    ShowRunning(false);
    ShowSettings();
}

void Tintervalloframe::ShowSettings()
{
    const QSignalBlocker quietField(RxSpinEdit7);
    const QSignalBlocker quietList(cboxIntervallo);
    RxSpinEdit7->setValue(commands_.delai->Value());
    const int unit = commands_.unit->Value();
    // A unit outside the list's indices shows no selection (index -1) rather than a wrong unit.
    cboxIntervallo->setCurrentIndex(unit >= 0 && unit < cboxIntervallo->count() ? unit : -1);
}

void Tintervalloframe::ShowRunning(bool running)
{
    RxSwitch1->setChecked(running);
    RxSwitch1->setText(running ? QStringLiteral("On") : QStringLiteral("Off"));
    // The interval and the unit cannot be edited while a series runs.
    RxSpinEdit7->setEnabled(!running);
    cboxIntervallo->setEnabled(!running);
}

// Off breaks the series. The start command is still being applied around it, so the recorder is
// told the break is a command of its own, to be recorded.
void Tintervalloframe::SwitchClicked(bool on)
{
    if (on) {
        // Clicking a checkable button has already checked it, so the check below is what undoes
        // the click when nothing starts.
        commands_.start->Apply();
        if (!intervallometer_.Running()) // nothing to run: the switch springs back
            ShowRunning(false);
    } else {
        MacroNested = false;
        commands_.stop->Apply();
    }
}

void Tintervalloframe::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Layout();
}

void Tintervalloframe::Layout()
{
    // In a frame 40 pixels high the row sits at y 8. The widgets follow from left to right at x 6,
    // 102, 208 and 274.
    const int y = (height() - RowHeight) / 2;
    int x = Margin;
    RxSpinEdit7->setGeometry(x, y, FieldWidth, RowHeight);
    x += FieldWidth + Margin;
    cboxIntervallo->setGeometry(x, y, ListWidth, RowHeight);
    x += ListWidth + Margin;
    RxSwitch1->setGeometry(x, y, SwitchWidth, RowHeight);
    x += SwitchWidth + Margin;
    sheetButton->setGeometry(x, y, SheetButtonWidth, RowHeight);
    x += SheetButtonWidth + Margin;
    // The counter takes the rest of the row from x 390 at full height. Its width is clamped at 0
    // when the frame is narrower than 396 pixels.
    chronolab->setGeometry(x, 0, std::max(0, width() - x - Margin), height());
}
