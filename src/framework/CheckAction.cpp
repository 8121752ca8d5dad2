/*
 * A two-state action whose caption, hint and image follow its checked state. SetChecked records a
 * macro line, then Apply runs the before, internal and after hooks of the new state and refreshes
 * what is shown. DoExecute undoes Qt's own flip, lets the prepare hooks veto the action, then
 * calls Toggle. Loading runs the default hooks, reads the stored value with defaultValue_ as
 * fallback and applies it only if ApplyWhenLoad is set. Saving passes a copy of the state through
 * the save hooks before writing it.
 */
#include "CheckAction.h"

#include "MacroRecorder.h"
#include "PreferencesStore.h"
#include "ScriptRegistrar.h"
#include "TextConversion.h"

#include <QPointer>

namespace
{

// The two-state action that shows the script window: opening and closing that window is not
// part of a macro.
const QString KScriptWindowName = QStringLiteral("Script");

} // namespace

TCheckAction::TCheckAction(QObject *owner) : TCustomAbstractAction(owner)
{
    // Qt flips a checkable action by itself when triggered; DoExecute puts the state back
    // before deciding, so the state only changes through SetChecked.
    setCheckable(true);
}

TCheckAction::TCheckAction(const QString &internalId, TCustomKSActionList *list)
    : TCustomAbstractAction(internalId, list)
{
    setCheckable(true);
}

void TCheckAction::SetChecked(bool checked)
{
    SetPlainChecked(checked);
    // Only the action whose script name is "Script" stays out of macros. Any other action, say
    // script name "Mute" set to true, writes "setMute(True);". The recording object stays in scope
    // until Apply has run.
    const bool silent = ScriptName == KScriptWindowName;
    TMacroRecording recording(QStringLiteral("set%1(%2);").arg(ScriptName, checked ? "True" : "False"),
                              silent ? TMacroRecording::Line::Suppress : TMacroRecording::Line::Write);
    Apply();
}

// Changes the stored state and Qt's check mark without any hook, macro line or caption refresh;
// callers that need the display updated call ShowState themselves.
void TCheckAction::SetPlainChecked(bool checked)
{
    checked_ = checked;
    setChecked(checked);
}

void TCheckAction::SetDefaultValue(bool value)
{
    defaultValue_ = value;
    SetPlainChecked(value);
    ShowState();
}

void TCheckAction::SetTrueCaption(const QString &caption)
{
    trueCaption_ = caption;
    ShowState();
}

void TCheckAction::SetFalseCaption(const QString &caption)
{
    falseCaption_ = caption;
    ShowState();
}

void TCheckAction::SetTrueHint(const QString &hint)
{
    trueHint_ = hint;
    ShowState();
}

void TCheckAction::SetFalseHint(const QString &hint)
{
    falseHint_ = hint;
    ShowState();
}

void TCheckAction::SetTrueImageIndex(int index)
{
    trueImageIndex_ = index;
    ShowState();
}

void TCheckAction::SetFalseImageIndex(int index)
{
    falseImageIndex_ = index;
    ShowState();
}

// Picks the true or false caption, hint and image by checked_, so the setters above show a change
// at once if it concerns the current state.
void TCheckAction::ShowState()
{
    SetCaption(checked_ ? trueCaption_ : falseCaption_);
    SetHint(checked_ ? trueHint_ : falseHint_);
    SetImageIndex(checked_ ? trueImageIndex_ : falseImageIndex_);
}

void TCheckAction::DoExecute()
{
    setChecked(checked_);
    // OnPrepare runs before InternalPrepare. If either returns false, nothing else happens and the
    // state stays as restored above.
    if (OnPrepare && !OnPrepare())
        return;
    if (InternalPrepare && !InternalPrepare())
        return;
    Toggle();
}

void TCheckAction::Apply()
{
    // Hooks that are not set are skipped.
    const auto run = [](const TApplyNopeEvent &event) {
        if (event)
            event();
    };
    if (checked_) {
        run(OnBeforeTrueApply);
        run(InternalTrueApply);
        run(OnAfterTrueApply);
    } else {
        run(OnBeforeFalseApply);
        run(InternalFalseApply);
        run(OnAfterFalseApply);
    }
    ShowState();
}

void TCheckAction::SetFromText(const QString &text)
{
    SetChecked(TextToBoolean(text));
}

bool TCheckAction::RegisterInScript(TScriptRegistrar &engine)
{
    // The script routines may outlive the action, so they check the guarded pointer and do nothing
    // once it is gone.
    QPointer<TCheckAction> self(this);
    const bool setAccepted =
        engine.DeclareRoutine(QStringLiteral("procedure set%1(const aBoolean:Boolean);").arg(ScriptName),
                              [self](const QVariantList &arguments) {
                                  if (self)
                                      self->SetChecked(arguments.value(0).toBool());
                              });
    const bool toggleAccepted =
        engine.DeclareRoutine(QStringLiteral("procedure %1;").arg(ScriptName), [self](const QVariantList &) {
            if (self)
                self->Toggle();
        });
    // Both routines are declared even if the first is refused, and the result is true only if both
    // were accepted. For script name "Mute", these are "procedure setMute(const
    // aBoolean:Boolean);" and "procedure Mute;".
    return setAccepted && toggleAccepted;
}

QString TCheckAction::ScriptDeclaration()
{
    return QStringLiteral("procedure set%1(const %2:Boolean);\r\nprocedure %1;")
        .arg(ScriptName, VariablesOr(QStringLiteral("fisTrue")));
}

QString TCheckAction::SwitchSyntax()
{
    // For switch "mute", this gives "/mute +mute -mute".
    return QStringLiteral("/%1 +%1 -%1").arg(Switch);
}

bool TCheckAction::LoadFromPrefs(TPreferencesStore &store)
{
    return PrefsStep("read", [&] {
        if (OnDefault)
            OnDefault(defaultValue_);
        if (InternalDefault)
            InternalDefault(defaultValue_);
        // The stored value, or defaultValue_ when the store returns its fallback, becomes the
        // state without running the hooks. The hooks run only when ApplyWhenLoad is set.
        SetPlainChecked(store.ReadBool(ScriptName, defaultValue_));
        ShowState();
        if (ApplyWhenLoad)
            Apply();
        return true;
    });
}

bool TCheckAction::SaveToPrefs(TPreferencesStore &store)
{
    return PrefsStep("write", [&] {
        // The save hooks work on this copy, so whatever they do to it leaves checked_ untouched;
        // only the copy is written.
        bool saved = checked_;
        if (BeforeSave)
            BeforeSave(saved);
        if (InternalBeforeSave)
            InternalBeforeSave(saved);
        return store.WriteBool(ScriptName, saved);
    });
}
