/*
 * Watches the focus events of the fields given to Watch. When a field gains the focus, the
 * shortcuts of each guarded action are saved into kept_ and cleared. When it loses the focus, they
 * are put back by index, so kept_ and guarded_ match one-to-one while suppressed.
 */
#include "TypingShortcutGuard.h"

#include <QAction>
#include <QEvent>
#include <QWidget>

TTypingShortcutGuard::TTypingShortcutGuard(std::vector<QAction *> guarded, QObject *parent)
    : QObject(parent), guarded_(std::move(guarded))
{
}

void TTypingShortcutGuard::Watch(QWidget *field)
{
    field->installEventFilter(this);
}

bool TTypingShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        Suppress();
    else if (event->type() == QEvent::FocusOut)
        Restore();
    return QObject::eventFilter(watched, event);
}

void TTypingShortcutGuard::Suppress()
{
    // Without this, a second focus-in before any focus-out would overwrite the saved keys with the
    // cleared, empty lists.
    if (!kept_.empty())
        return;
    for (QAction *action : guarded_) {
        kept_.push_back(action->shortcuts());
        action->setShortcuts({});
    }
}

void TTypingShortcutGuard::Restore()
{
    if (kept_.empty())
        return;
    for (size_t i = 0; i < guarded_.size(); ++i)
        guarded_[i]->setShortcuts(kept_[i]);
    kept_.clear();
}
