/*
 * Implements the behaviour every typed action shares: renaming to a free name with the derived
 * defaults following, hint and tool tip, combining the primary and secondary shortcuts into the
 * QAction's key sequences, and showing the image index as the icon taken from the action list.
 * Membership in a list is kept on both sides: SetActionList leaves the old list before joining the
 * new one, and the destructor leaves it too. Every trigger of the QAction ends in the subclass's
 * DoExecute, and PrefsStep turns an exception in a preferences step into a logged failure.
 */
#include "CustomAbstractAction.h"

#include "CustomKSActionList.h"
#include "FrameworkLog.h"

#include "platform/core/Logging.h"

namespace
{

// The default script name and caption of a name: the name without its two-letter type prefix.
QString WithoutPrefix(const QString &name)
{
    // "acOpen" gives "Open"; a name of two characters or fewer gives an empty text.
    return name.mid(2);
}

} // namespace

TCustomAbstractAction::TCustomAbstractAction(QObject *owner) : QAction(owner)
{
    // Menus, shortcuts and trigger() all emit triggered, so each of them reaches the subclass's
    // DoExecute through this one connection.
    connect(this, &QAction::triggered, this, [this] { DoExecute(); });
}

// Delegating with `list` as owner makes the list the QObject parent, so the list owns the action.
TCustomAbstractAction::TCustomAbstractAction(const QString &internalId, TCustomKSActionList *list)
    : TCustomAbstractAction(list)
{
    InternalId = internalId;
    Category = QStringLiteral("internal");
    // actionList_ is still null here, so SetActionList goes on to call AddAction.
    SetActionList(list);
}

TCustomAbstractAction::~TCustomAbstractAction()
{
    // Leaving the list here lets the list drop its entry before the action is gone.
    SetActionList(nullptr);
}

void TCustomAbstractAction::SetName(const QString &name)
{
    const QString oldName = objectName();
    QString candidate = name;
    // The number is appended to the given name each time, not to the last candidate: "acSave"
    // taken gives "acSave2", then "acSave3", never "acSave23".
    for (int n = 2; NameTaken(candidate); ++n)
        candidate = name + QString::number(n);
    // The defaults are compared with the old name before the rename: renaming "acOpen" to "acLoad"
    // turns a ScriptName "Open" into "Load", while a ScriptName set to anything else stays.
    if (ScriptName == WithoutPrefix(oldName))
        ScriptName = WithoutPrefix(candidate);
    if (Caption() == WithoutPrefix(oldName))
        SetCaption(WithoutPrefix(candidate));
    if (InternalId == oldName)
        InternalId = candidate;
    // Set last, because the comparisons above read the old name through objectName().
    setObjectName(candidate);
}

bool TCustomAbstractAction::NameTaken(const QString &candidate) const
{
    // Without an owner there are no siblings to clash with, and an empty name never counts as
    // taken.
    if (!parent() || candidate.isEmpty())
        return false;
    // A sibling named with a trailing underscore blocks the name as well: "acSave_" makes "acSave"
    // taken.
    const QString suffixed = candidate + QLatin1Char('_');
    for (const QObject *sibling : parent()->children())
        if (sibling != this && (sibling->objectName() == candidate || sibling->objectName() == suffixed))
            return true;
    return false;
}

void TCustomAbstractAction::SetHint(const QString &hint)
{
    setStatusTip(hint);
    setToolTip(hint); // an empty tool tip shows the caption
}

void TCustomAbstractAction::SetShortCut(TShortCut shortCut)
{
    shortCut_ = shortCut;
    UpdateKeySequences();
}

void TCustomAbstractAction::SetSecondaryShortcuts(const QStringList &shortCuts)
{
    secondaryShortcuts_ = shortCuts;
    UpdateKeySequences();
}

// The primary shortcut goes first, so it is the one QAction::shortcut() reports; secondary texts
// that TextToShortCut turns into 0 are skipped.
void TCustomAbstractAction::UpdateKeySequences()
{
    QList<QKeySequence> sequences;
    if (shortCut_)
        sequences.append(ShortCutToKeySequence(shortCut_));
    for (const QString &text : secondaryShortcuts_)
        if (const TShortCut secondary = TextToShortCut(text))
            sequences.append(ShortCutToKeySequence(secondary));
    sequences.removeAll(QKeySequence());
    setShortcuts(sequences);
}

void TCustomAbstractAction::SetImageIndex(int index)
{
    // An unchanged index neither resets the icon nor fires OnImageChanged.
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    // Menus and buttons show the image through the action's icon.
    if (actionList_)
        setIcon(actionList_->Images.value(index));
    if (OnImageChanged && actionList_)
        OnImageChanged(&actionList_->Images, index);
}

TCustomKSActionList *TCustomAbstractAction::ActionList() const
{
    return actionList_;
}

void TCustomAbstractAction::SetActionList(TCustomKSActionList *list)
{
    // Re-setting the same list does nothing, so the action is never added to it twice.
    if (list == actionList_)
        return;
    if (actionList_)
        actionList_->RemoveAction(this);
    // actionList_ is a QPointer, so it reads null once the list is destroyed.
    actionList_ = list;
    if (list)
        list->AddAction(this);
}

QString TCustomAbstractAction::VariablesOr(const QString &fallback)
{
    // The fallback is stored only the first time; later calls return the stored text whatever
    // fallback they pass.
    if (Variables.isEmpty())
        Variables = fallback;
    return Variables;
}

bool TCustomAbstractAction::PrefsStep(const char *step, const std::function<bool()> &work)
{
    try {
        // The work's own result is passed through; any exception is caught and logged with the
        // step, the ScriptName and the current failure reason.
        return work();
    } catch (...) {
        qCWarning(lcFramework).noquote()
            << "Cannot" << step << "the setting" << ScriptName << "-" << Logging::CurrentFailureReason();
        return false;
    }
}

void TCustomAbstractAction::WarnTaken(const QString &given, const QString &why, const QString &taken) const
{
    // For example: The setting Zoom (/z) was given "abc", not a number: 100 is taken instead.
    qCWarning(lcFramework).noquote() << QStringLiteral("The setting %1 (/%2) was given \"%3\", %4: %5 is taken instead")
                                            .arg(ScriptName, Switch, given, why, taken);
}
