#pragma once

#include "platform/core/DateTime.h"

#include <QFrame>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class TCheckAction;
class TCustomKSActionList;
class TDoubleAction;
class TWidestringAction;

// The DV panel: the datecode formats of the two lines, the DV recording date of the frame on show,
// and the time difference added to it, edited in whole hours or, in advanced mode, as the shifted
// date and time itself. Controls write their settings through the actions and every apply shows
// in the controls. UI thread only.
class TDVIncrustFrame : public QFrame
{
    Q_OBJECT
  public:
    // The formats the two combo boxes offer; both accept free text.
    static const QStringList DateFormats;

    explicit TDVIncrustFrame(const TCustomKSActionList &mainList, QWidget *parent = nullptr);

    // The DV date of the frame on show (or the fictitious date) and its label.
    void ShowPanelDate(TDateTime date, const QString &label);
    TDateTime PanelDate() const { return panelDate_; }

    QComboBox *cbFormat1, *cbFormat2;
    QLabel *labDvDate;
    QToolButton *btnAvance;
    QSpinBox *seHours;
    QDateEdit *deDate;
    QSpinBox *seHour, *seMinute, *seSecond;
    QLabel *labDifference;
    QPushButton *btnReset;

  private:
    void CreateControls(const TCustomKSActionList &mainList);
    void WriteControlsToSettings();
    void ShowSettingsInControls();
    void ShowDifference(double days);
    void ShowShiftedDate(double days);
    void ShowMode(bool advanced);
    void DateFieldsEdited();

    TWidestringAction *waFormatDatecode1_, *waFormatDatecode2_;
    TDoubleAction *daDecalageHoraire_;
    TCheckAction *caDecalageAvance_;
    TDateTime panelDate_ = 0;
};
