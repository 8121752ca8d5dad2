#pragma once

#include <QFrame>

class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TIntegerAction;
class TIntervallometer;
class TNopeAction;

// The intervalometer's strip, in the navigation strip's place: the interval field, its unit, the
// switch that starts and breaks a series, the contact sheet's button and the large counter of the
// images still to grab.
// The field and the list write through their settings; the settings' values come back through
// ShowSettings. UI thread only.
class Tintervalloframe : public QFrame
{
    Q_OBJECT
  public:
    struct Commands {
        TIntegerAction *delai, *unit;
        TNopeAction *start, *stop, *sheet;
    };
    Tintervalloframe(TIntervallometer &intervallometer, Commands commands, QWidget *parent);

    QSpinBox *RxSpinEdit7;     // interval, 1 to 999999
    QComboBox *cboxIntervallo; // unit: frames, seconds, minutes
    QToolButton *RxSwitch1;    // on while a series runs
    QToolButton *sheetButton;  // makes a contact sheet
    QLabel *chronolab;         // images still to grab

    // Shows the settings' values without writing them back.
    void ShowSettings();

  protected:
    void resizeEvent(QResizeEvent *event) override;

  private:
    void ShowRunning(bool running);
    void SwitchClicked(bool on);
    void Layout();

    TIntervallometer &intervallometer_;
    Commands commands_;
};
