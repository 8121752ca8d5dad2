#include "KSImgBtn.h"

#include <QAction>
#include <QCoreApplication>

namespace
{

const QEvent::Type CaptionRequest = QEvent::Type(QEvent::User + 0x7619);

} // namespace

TKSImgBtn::TKSImgBtn(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIconSize(QSize(ImageSize, ImageSize));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus);
    RequestCaption();
}

QString TKSImgBtn::HintText(const QAction &action)
{
    const QString hint = action.statusTip().isEmpty() ? action.text() : action.statusTip();
    const QString keys = action.shortcut().toString(QKeySequence::NativeText);
    return keys.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, keys);
}

void TKSImgBtn::SetAction(QAction *action)
{
    if (action_)
        disconnect(action_, nullptr, this, nullptr);
    action_ = action;
    setDefaultAction(action);
    if (action)
        connect(action, &QAction::changed, this, &TKSImgBtn::ShowActionState);
    ShowActionState();
}

void TKSImgBtn::SetShowCaption(bool show)
{
    showCaption_ = show;
    RequestCaption();
}

// The tool button copies the action's caption and tooltip on every change; the hint with its
// shortcut replaces the tooltip at once and the shown caption is settled on the next turn.
void TKSImgBtn::ShowActionState()
{
    if (action_)
        setToolTip(HintText(*action_));
    RequestCaption();
}

void TKSImgBtn::RequestCaption()
{
    QCoreApplication::postEvent(this, new QEvent(CaptionRequest));
}

bool TKSImgBtn::event(QEvent *event)
{
    if (event->type() != CaptionRequest)
        return QToolButton::event(event);
    if (!text().isEmpty())
        keptCaption_ = text();
    setText(showCaption_ ? keptCaption_ : QString());
    setToolButtonStyle(showCaption_ ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    return true;
}
