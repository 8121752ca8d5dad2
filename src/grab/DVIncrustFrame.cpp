/*
 * Builds the DV panel's controls and binds them both ways to four settings found by name in the
 * main action list. An edit in a control sets its action's value. Each action's after-apply
 * handler, chained onto any existing ones, shows the value back in the controls. The time
 * difference is kept in days: the hours field converts from whole hours, and the advanced date and
 * time fields rebuild it from the shifted date. The constructor creates the controls, connects the
 * edits, then chains the handlers and shows the current values.
 */
#include "DVIncrustFrame.h"

#include "framework/FindAction.h"
#include "grab/PanelControls.h"
#include "session/ChainedHandlers.h"
#include "session/TimeDifference.h"

#include "framework/CheckAction.h"
#include "framework/DoubleAction.h"
#include "framework/WidestringAction.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PanelControls;

namespace
{

// The whole-hours field spans a year either way.
constexpr int MaxHours = 24 * 366;

// An editable box with NoInsert accepts any typed format without adding it to the list, so the
// list keeps only DateFormats.
QComboBox *NewFormatBox(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(TDVIncrustFrame::DateFormats);
    return box;
}

QSpinBox *NewSpinBox(QWidget *parent, int minimum, int maximum)
{
    auto *box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

// A typed format takes effect when the typing ends; a listed one at once.
void WriteFormat(QComboBox *box, TWidestringAction *setting)
{
    // Choosing an entry from the list sets the value through textActivated; typed text is set when
    // editing finishes.
    QObject::connect(box, &QComboBox::textActivated, box,
                     [setting](const QString &text) { setting->SetValue(text); });
    QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box,
                     [box, setting] { setting->SetValue(box->currentText()); });
}

} // namespace

const QStringList TDVIncrustFrame::DateFormats = {"ddddd",      "tt", "dddddd", "ddddd tt", "dddddd tt",
                                                  "d mmm yyyy", "dd", "dddd",   "hh:mm",    "hh:mm:ss"};

TDVIncrustFrame::TDVIncrustFrame(const TCustomKSActionList &main, QWidget *parent)
    : QFrame(parent), waFormatDatecode1_(FindAction<TWidestringAction>(main, "waFormatDatecode1")),
      waFormatDatecode2_(FindAction<TWidestringAction>(main, "waFormatDatecode2")),
      daDecalageHoraire_(FindAction<TDoubleAction>(main, "daDecalageHoraire")),
      caDecalageAvance_(FindAction<TCheckAction>(main, "caDecalageAvance"))
{
    setObjectName(QStringLiteral("DVIncrustFrame"));
    // The controls must exist before any connection; the current values are shown last, since the
    // handlers only react to later applies.
    CreateControls(main);
    WriteControlsToSettings();
    ShowSettingsInControls();
}

void TDVIncrustFrame::CreateControls(const TCustomKSActionList &main)
{
    auto *formats = new QGroupBox(QStringLiteral("Date formats"), this);
    cbFormat1 = NewFormatBox(formats);
    cbFormat2 = NewFormatBox(formats);
    auto *formatGrid = new QGridLayout(formats);
    formatGrid->addWidget(new QLabel(QStringLiteral("Line 1"), formats), 0, 0);
    formatGrid->addWidget(cbFormat1, 0, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("Line 2"), formats), 1, 0);
    formatGrid->addWidget(cbFormat2, 1, 1);
    formatGrid->addWidget(ActionButton(formats, FindAction<QAction>(main, "naInsertDatecode")), 2, 0);
    formatGrid->addWidget(ActionButton(formats, FindAction<QAction>(main, "naInsertTimecode")), 2, 1);

    auto *difference = new QGroupBox(QStringLiteral("Time difference"), this);
    labDvDate = new QLabel(difference);
    labDvDate->setWordWrap(true);
    btnAvance = ActionButton(difference, caDecalageAvance_);
    // A span of plus or minus 8784 hours (24 × 366).
    seHours = NewSpinBox(difference, -MaxHours, MaxHours);
    seHours->setSuffix(QStringLiteral(" h"));
    deDate = new QDateEdit(difference);
    deDate->setCalendarPopup(true);
    seHour = NewSpinBox(difference, 0, 23);
    seMinute = NewSpinBox(difference, 0, 59);
    seSecond = NewSpinBox(difference, 0, 59);
    labDifference = new QLabel(difference);
    btnReset = new QPushButton(QStringLiteral("Reset"), difference);
    auto *grid = new QGridLayout(difference);
    grid->addWidget(labDvDate, 0, 0, 1, 4);
    grid->addWidget(btnAvance, 1, 0, 1, 4);
    grid->addWidget(seHours, 2, 0, 1, 4);
    grid->addWidget(deDate, 3, 0, 1, 4);
    grid->addWidget(seHour, 4, 0);
    grid->addWidget(seMinute, 4, 1);
    grid->addWidget(seSecond, 4, 2);
    grid->addWidget(labDifference, 5, 0, 1, 3);
    grid->addWidget(btnReset, 5, 3);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(formats);
    layout->addWidget(difference);
    layout->addStretch();
}

void TDVIncrustFrame::WriteControlsToSettings()
{
    WriteFormat(cbFormat1, waFormatDatecode1_);
    WriteFormat(cbFormat2, waFormatDatecode2_);
    connect(seHours, &QSpinBox::valueChanged, this,
            [this](int hours) { daDecalageHoraire_->SetValue(hours / 24.0); });
    connect(deDate, &QDateEdit::dateChanged, this, &TDVIncrustFrame::DateFieldsEdited);
    for (QSpinBox *field : {seHour, seMinute, seSecond})
        connect(field, &QSpinBox::valueChanged, this, &TDVIncrustFrame::DateFieldsEdited);
    // Goes through the action, so its apply handlers show the zero in the controls.
    connect(btnReset, &QPushButton::clicked, this, [this] { daDecalageHoraire_->SetValue(0); });
}

void TDVIncrustFrame::ShowSettingsInControls()
{
    ChainHandler(waFormatDatecode1_->OnAfterApply, [this](const QString &format) {
        // Blocks the box's signals, so showing the applied text cannot set the setting again.
        const QSignalBlocker quiet(cbFormat1);
        cbFormat1->setEditText(format);
    });
    ChainHandler(waFormatDatecode2_->OnAfterApply, [this](const QString &format) {
        const int listed = cbFormat2->findText(format);
        if (listed < 0)
            return;
        const QSignalBlocker quiet(cbFormat2);
        cbFormat2->setCurrentIndex(listed);
    });
    ChainHandler(daDecalageHoraire_->OnAfterApply, [this](double days) { ShowDifference(days); });
    ChainHandler(caDecalageAvance_->OnAfterTrueApply, [this] { ShowMode(true); });
    ChainHandler(caDecalageAvance_->OnAfterFalseApply, [this] { ShowMode(false); });
    // Fills the controls for the current values, since the chained handlers only run on a later
    // apply.
    ShowMode(caDecalageAvance_->Checked());
    ShowDifference(daDecalageHoraire_->Value());
}

void TDVIncrustFrame::ShowPanelDate(TDateTime date, const QString &label)
{
    panelDate_ = date;
    labDvDate->setText(label);
    // The shifted date is recomputed from the new panel date and the current difference.
    ShowShiftedDate(daDecalageHoraire_->Value());
}

void TDVIncrustFrame::ShowDifference(double days)
{
    labDifference->setText(TimeDifference::Text(days));
    if (caDecalageAvance_->Checked())
        ShowShiftedDate(days);
    else
        ShowNumber(seHours, TimeDifference::WholeHours(days));
}

void TDVIncrustFrame::ShowShiftedDate(double days)
{
    // The difference in days is added to the panel date: 0.25 moves it six hours on.
    const TDateTime shown = panelDate_ + days;
    {
        // The braces limit the blocker to setDate, so showing the date does not emit dateChanged
        // and call DateFieldsEdited.
        const QSignalBlocker quiet(deDate);
        deDate->setDate(DateTimeToQDate(shown));
    }
    int hour, minute, second, millisecond;
    DecodeTime(shown, hour, minute, second, millisecond);
    ShowNumber(seHour, hour);
    ShowNumber(seMinute, minute);
    ShowNumber(seSecond, second);
}

void TDVIncrustFrame::ShowMode(bool advanced)
{
    // Only one editing form is visible at a time: whole hours, or the date and time fields in
    // advanced mode.
    seHours->setVisible(!advanced);
    for (QWidget *field : std::initializer_list<QWidget *>{deDate, seHour, seMinute, seSecond})
        field->setVisible(advanced);
}

void TDVIncrustFrame::DateFieldsEdited()
{
    // The difference is rebuilt from all four fields relative to panelDate_, so changing any one
    // field resets the whole value.
    daDecalageHoraire_->SetValue(TimeDifference::FromFields(DateTimeFromQDate(deDate->date()),
                                                            seHour->value(), seMinute->value(),
                                                            seSecond->value(), panelDate_));
}
