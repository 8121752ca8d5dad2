#pragma once

#include <QString>

class QAbstractButton;
class QAction;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

// What the side panels' controls share: showing a setting's value without sending it back, and
// a button that runs an action. UI thread only.
namespace PanelControls
{

// Shows `text` unless the edit already holds it, so typing keeps its cursor.
void ShowText(QLineEdit *edit, const QString &text);
void ShowNumber(QSpinBox *box, int value);
void ShowChecked(QAbstractButton *button, bool on);
// A text button that shows and runs `action`.
QToolButton *ActionButton(QWidget *parent, QAction *action);

} // namespace PanelControls
