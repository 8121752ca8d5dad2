/*
 * Lays out a one-row bar of buttons and separators. The bar watches ChildAdded and ChildRemoved on
 * itself and on its owner, and keeps every widget child of either as a candidate in creation
 * order. Only candidates parented to the bar are laid out. Candidate arrivals, removals and
 * resizes, and each paint, post one coalesced layout event through RequestLayout. The layout
 * setters instead call LayoutButtons at once.
 */
#include "KSBar.h"

#include "KSImgBtn.h"
#include "KSSeparator.h"

#include <QChildEvent>
#include <QCoreApplication>

#include <algorithm>

namespace
{

// A private event type used only by RequestLayout and event.
const QEvent::Type LayoutRequest = QEvent::Type(QEvent::User + 0x761A);

} // namespace

TKSBar::TKSBar(QWidget *owner) : QFrame(owner)
{
    setFrameShape(QFrame::NoFrame);
    // Watching the owner lets widgets later created in it become candidates.
    if (owner)
        owner->installEventFilter(this);
}

void TKSBar::SetValue(int &field, int value)
{
    // Each setter lays the row out immediately rather than waiting for a posted request.
    field = value;
    LayoutButtons();
}

void TKSBar::SetButtonHeight(int value)
{
    SetValue(buttonHeight_, value);
}

void TKSBar::SetButtonWidth(int value)
{
    SetValue(buttonWidth_, value);
}

void TKSBar::SetButtonMargin(int value)
{
    SetValue(buttonMargin_, value);
}

void TKSBar::SetButtonTop(int value)
{
    SetValue(buttonTop_, value);
}

void TKSBar::SetButtonSpacing(int value)
{
    SetValue(buttonSpacing_, value);
}

void TKSBar::SetButtonMinWidth(int value)
{
    SetValue(buttonMinWidth_, value);
}

void TKSBar::SetAlignment(TAlignment value)
{
    alignment_ = value;
    LayoutButtons();
}

TKSImgBtn *TKSBar::AddButton(QAction *action)
{
    // The bar as parent raises ChildAdded, which makes the button a candidate and requests a
    // layout.
    auto *button = new TKSImgBtn(this);
    button->resize(buttonWidth_, buttonHeight_);
    button->SetAction(action);
    return button;
}

TKSSeparator *TKSBar::AddSeparator(int width)
{
    auto *separator = new TKSSeparator(this);
    separator->resize(width, buttonHeight_);
    return separator;
}

QList<QWidget *> TKSBar::Candidates() const
{
    QList<QWidget *> widgets;
    // Candidates that have been destroyed have null QPointers and are skipped.
    for (const QPointer<QWidget> &candidate : candidates_)
        if (candidate)
            widgets.append(candidate);
    return widgets;
}

QList<QWidget *> TKSBar::Members() const
{
    QList<QWidget *> members = Candidates();
    // Candidates that belong to the owner rather than the bar are not laid out.
    members.removeIf([this](const QWidget *w) { return w->parentWidget() != this; });
    return members;
}

void TKSBar::LayoutButtons()
{
    // With no candidates there is nothing to lay out.
    if (candidates_.isEmpty())
        return;
    const QList<QWidget *> members = Members();
    // For example, three members 28 wide with a margin of 4 and a spacing of 2 give 8 + 4 + 84 =
    // 96. In a bar 200 wide, right alignment starts at 108 and centring starts at 56.
    int total = 2 * buttonMargin_ + std::max(0, int(members.size()) - 1) * buttonSpacing_;
    for (const QWidget *member : members)
        total += member->width();
    int x = buttonMargin_;
    if (alignment_ == taRightJustify)
        x = width() - total + buttonMargin_;
    else if (alignment_ == taCenter)
        x = (width() - total) / 2 + buttonMargin_; // truncates toward zero, as the row may overflow
    for (QWidget *member : members) {
        // A member narrower than buttonMinWidth is widened, and the next x is taken from the width
        // after that change.
        member->setGeometry(x, buttonTop_, std::max(member->width(), buttonMinWidth_), buttonHeight_);
        x += member->width() + buttonSpacing_;
    }
}

void TKSBar::RequestLayout()
{
    // std::exchange returns the previous flag, so only the first request before the event is
    // handled posts one.
    if (std::exchange(layoutPending_, true))
        return;
    QCoreApplication::postEvent(this, new QEvent(LayoutRequest));
}

void TKSBar::Inserted(QObject *child)
{
    // The bar itself arrives as a child of the owner and is skipped, as are non-widget children.
    if (child == this || !child->isWidgetType())
        return;
    auto *widget = static_cast<QWidget *>(child);
    candidates_.append(widget);
    // The filter lets a candidate's Resize event request a new layout.
    widget->installEventFilter(this);
    RequestLayout();
}

// A widget being destroyed has already cleared the pointers to it.
void TKSBar::Removed(QObject *child)
{
    // Entries whose widget is already gone are dropped along with the removed child. A layout is
    // requested only when something was removed.
    if (candidates_.removeIf([child](const QPointer<QWidget> &w) { return !w || w == child; }) > 0)
        RequestLayout();
}

bool TKSBar::event(QEvent *event)
{
    if (event->type() == LayoutRequest) {
        // The flag is cleared before laying out, so a request made during the layout posts a new
        // event.
        layoutPending_ = false;
        LayoutButtons();
        return true;
    }
    if (event->type() == QEvent::ChildAdded)
        Inserted(static_cast<QChildEvent *>(event)->child());
    else if (event->type() == QEvent::ChildRemoved)
        Removed(static_cast<QChildEvent *>(event)->child());
    return QFrame::event(event);
}

bool TKSBar::eventFilter(QObject *watched, QEvent *event)
{
    // Child events from the owner come through the filter; the bar's own children come through
    // event.
    if (watched == parent() && event->type() == QEvent::ChildAdded)
        Inserted(static_cast<QChildEvent *>(event)->child());
    else if (watched == parent() && event->type() == QEvent::ChildRemoved)
        Removed(static_cast<QChildEvent *>(event)->child());
    else if (event->type() == QEvent::Resize && candidates_.contains(watched))
        RequestLayout();
    return QFrame::eventFilter(watched, event);
}

void TKSBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    // Every paint posts a layout request, so the row is settled again after the bar is drawn.
    RequestLayout();
}
