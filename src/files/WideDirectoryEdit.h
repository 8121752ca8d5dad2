#pragma once

#include <QFrame>

class QLineEdit;
class QToolButton;

// A text field with a browse button beside it: the base of the folder field. The field shows a
// path (and takes a typed one); the button opens a dialog whose outcome comes back through
// AfterDialog (a choice) or AbortDialog (cancelled). UI thread only.
class TWideDialogEdit : public QFrame
{
    Q_OBJECT
  public:
    static constexpr int DefaultHeight = 21;

    explicit TWideDialogEdit(QWidget *parent = nullptr);

    QLineEdit *Edit() const { return edit_; }
    QToolButton *Button() const { return button_; }
    QString DialogTitle;
    void SetButtonHint(const QString &hint);
    int ButtonWidth() const { return buttonWidth_; }
    void SetButtonWidth(int width);

  signals:
    void AfterDialog(const QString &fileName);
    void AbortDialog(const QString &fileName);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    virtual void ButtonClicked() = 0;

  private:
    void Layout();

    QLineEdit *edit_;
    QToolButton *button_;
    int buttonWidth_ = 21;
};

// The folder field: its button opens the desktop's folder dialog on the current folder (when
// it exists); a chosen folder is shown with a "/" at its end.
class TWideDirectoryEdit : public TWideDialogEdit
{
    Q_OBJECT
  public:
    using TWideDialogEdit::TWideDialogEdit;

    QString Folder() const { return folder_; }
    // Also shows it in the field.
    void SetFolder(const QString &folder);
    bool CanCreateNew = false;
    QString Root;

  protected:
    void ButtonClicked() override;

  private:
    QString folder_;
};
