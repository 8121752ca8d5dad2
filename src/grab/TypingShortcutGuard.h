#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

#include <vector>

class QAction;
class QWidget;

// Takes the keys of some commands away while the user types in a watched text field, so that
// "+" or Ctrl+Space go into the text instead of changing the volume or starting playback, and
// gives them back when the field loses the focus. UI thread only.
class TTypingShortcutGuard : public QObject
{
    Q_OBJECT
  public:
    TTypingShortcutGuard(std::vector<QAction *> guarded, QObject *parent);

    void Watch(QWidget *field);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void Suppress();
    void Restore();

    std::vector<QAction *> guarded_;
    std::vector<QList<QKeySequence>> kept_; // the keys taken away, while suppressed
};
