/*
 * Sets a control's value while its signals are blocked, so showing a setting never fires the
 * handlers that would write it back.
 */
#include "PanelControls.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

namespace PanelControls
{

void ShowText(QLineEdit *edit, const QString &text)
{
    // Skipping an unchanged text keeps setText from resetting the cursor and selection while the
    // user is typing.
    if (edit->text() == text)
        return;
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

void ShowNumber(QSpinBox *box, int value)
{
    const QSignalBlocker quiet(box);
    box->setValue(value);
}

void ShowChecked(QAbstractButton *button, bool on)
{
    const QSignalBlocker quiet(button);
    button->setChecked(on);
}

QToolButton *ActionButton(QWidget *parent, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace PanelControls
