/*
 * Builds a text field with a browse button beside it and places the two by hand. It also gives the
 * folder field its dialog. The button asks the dialog service for a folder, starting on the
 * current one when that is an existing folder.
 */
#include "WideDirectoryEdit.h"

#include "platform/shell/DialogService.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

TWideDialogEdit::TWideDialogEdit(QWidget *parent)
    : QFrame(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this))
{
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setMinimumHeight(DefaultHeight);
    edit_->setFrame(false);
    button_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    connect(button_, &QToolButton::clicked, this, [this] { ButtonClicked(); });
    Layout();
}

void TWideDialogEdit::SetButtonHint(const QString &hint)
{
    button_->setToolTip(hint);
}

void TWideDialogEdit::SetButtonWidth(int width)
{
    buttonWidth_ = width;
    Layout();
}

void TWideDialogEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    Layout();
}

// The field fills what the button leaves; the button sits at the right.
void TWideDialogEdit::Layout()
{
    const int w = width();
    const int h = height();
    // For a frame 200 wide with the default button width of 21, the field spans 175 pixels from
    // the left and the button starts at x 175. That leaves 4 pixels at the right. The std::max
    // calls keep sizes from going negative when the frame is narrower than the button.
    edit_->setGeometry(0, 1, std::max(0, w - buttonWidth_ - 4), std::max(0, h - 2));
    button_->setGeometry(w - buttonWidth_ - 4, 1, buttonWidth_, std::max(0, h - 4));
}

void TWideDirectoryEdit::SetFolder(const QString &folder)
{
    folder_ = folder;
    // The field is rewritten only when its text differs, so a folder already shown stays as it
    // stands.
    if (Edit()->text() != folder)
        Edit()->setText(folder);
}

void TWideDirectoryEdit::ButtonClicked()
{
    // A stored folder that no longer exists is not handed to the dialog, and the dialog then
    // starts where it chooses.
    const QString start = QFileInfo(folder_).isDir() ? folder_ : QString();
    const QString chosen = DialogService::Current().FolderName(this, DialogTitle, start);
    // An empty answer counts as a cancel: the folder and field stay unchanged, and AbortDialog
    // carries the old folder.
    if (chosen.isEmpty()) {
        emit AbortDialog(folder_);
        return;
    }
    // A chosen "/home/a" is stored and shown as "/home/a/"; one already ending in "/" is kept as
    // it is.
    SetFolder(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
    emit AfterDialog(folder_);
}
