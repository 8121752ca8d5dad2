#pragma once

#include <QObject>
#include <QPointer>

class QLineEdit;
class QSlider;
class TNavMan;

// The window's position field and slider, wired to the navigation manager both ways. Both follow
// the picture on screen through the manager's signals; the field turns grey italics while a seek
// runs. While the field has the focus it keeps what the user types, and Enter in it goes to the
// typed position (when the manager takes typed positions) and moves the focus on to the next
// control. While the slider is held it stays where the user puts it; where it is let go, or
// moved by a click, a key or the wheel, the picture goes.
//
// The field, the slider and the manager are not owned; whichever goes first, the wiring to it
// goes with it. UI thread only.
class TPositionControls : public QObject
{
    Q_OBJECT
  public:
    TPositionControls(QLineEdit &edit, QSlider &slider, TNavMan &navigation, QObject *parent = nullptr);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowSeeking(bool seeking);
    void MoveFocusOn();

    QPointer<QLineEdit> edit_;
    QPointer<QSlider> slider_;
    QPointer<TNavMan> navigation_;
};
