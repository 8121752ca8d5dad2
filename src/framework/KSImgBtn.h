#pragma once

#include <QPointer>
#include <QToolButton>

class QAction;

// A button of a button bar bound to an action: it shows the action's image, checked state and
// enabled state, its hint with the shortcut as tooltip, and runs the action when clicked. The
// caption shows only with ShowCaption; the action's caption is kept meanwhile, so switching
// ShowCaption on shows it. UI thread only.
class TKSImgBtn : public QToolButton
{
    Q_OBJECT
  public:
    static constexpr int ImageSize = 22;

    explicit TKSImgBtn(QWidget *parent = nullptr);

    QAction *Action() const { return action_; }
    void SetAction(QAction *action);
    bool ShowCaption() const { return showCaption_; }
    void SetShowCaption(bool show);
    const QString &KeptCaption() const { return keptCaption_; }

    // "hint (shortcut)", the hint alone without a shortcut; the caption stands for a missing hint.
    static QString HintText(const QAction &action);

  protected:
    bool event(QEvent *event) override;

  private:
    void RequestCaption();
    void ShowActionState();

    QPointer<QAction> action_;
    bool showCaption_ = false;
    QString keptCaption_;
};
