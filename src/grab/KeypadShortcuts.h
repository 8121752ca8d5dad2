#pragma once

#include <QObject>

#include <functional>

class QAction;
class QWidget;

// Keys of the numeric keypad ("Num +", "Num -") as shortcuts. Under X11 the toolkit's shortcut
// map never matches a key sequence that carries the keypad modifier, so the key press reaches
// the window unused: this filter on the windows gives it to the enabled action whose shortcut
// it is. Keys typed into a text field stay there, as the field takes them first. UI thread only.
class TKeypadShortcuts : public QObject
{
    Q_OBJECT
  public:
    // `actions` lists the candidate actions each time a key comes (they may change).
    TKeypadShortcuts(std::function<QList<QAction *>()> actions, QObject *parent);

    void Watch(QWidget *window);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    std::function<QList<QAction *>()> actions_;
};
