/*
 * Hands keypad key presses from the watched windows to the first enabled candidate action whose
 * shortcuts include the pressed combination. The candidate list is asked for afresh on every
 * press.
 */
#include "KeypadShortcuts.h"

#include <QAction>
#include <QKeyEvent>
#include <QWidget>

TKeypadShortcuts::TKeypadShortcuts(std::function<QList<QAction *>()> actions, QObject *parent)
    : QObject(parent), actions_(std::move(actions))
{
}

void TKeypadShortcuts::Watch(QWidget *window)
{
    window->installEventFilter(this);
}

bool TKeypadShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Presses without the keypad modifier return false untouched, so ordinary shortcut handling
    // still gets them.
    if (!(key->modifiers() & Qt::KeypadModifier))
        return false;
    const QKeySequence pressed(key->keyCombination());
    for (QAction *action : actions_())
        if (action->isEnabled() && action->shortcuts().contains(pressed)) {
            action->trigger();
            return true;
        }
    return false;
}
