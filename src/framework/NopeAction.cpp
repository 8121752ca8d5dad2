/*
 * Runs a parameterless action: either prepare hook can stop it, then the apply hooks run inside
 * one macro recording. The same apply is offered to scripts as a procedure and runs on loading
 * preferences when ApplyWhenLoad is set.
 */
#include "NopeAction.h"

#include "MacroRecorder.h"
#include "ScriptRegistrar.h"

#include <QPointer>

#include <optional>

void TNopeAction::DoExecute()
{
    if (OnPrepare && !OnPrepare())
        return;
    if (InternalPrepare && !InternalPrepare())
        return;
    Apply();
}

void TNopeAction::Apply()
{
    // The scope lasts across all three hooks, so whatever they change is not recorded again; with
    // no script name nothing is recorded.
    std::optional<TMacroRecording> recording;
    if (!ScriptName.isEmpty())
        recording.emplace(ScriptName + QLatin1Char(';'));
    if (OnBeforeApply)
        OnBeforeApply();
    if (InternalApply)
        InternalApply();
    if (OnAfterApply)
        OnAfterApply();
}

bool TNopeAction::RegisterInScript(TScriptRegistrar &engine)
{
    if (ScriptName.isEmpty())
        return true;
    // The routine may outlive the action; once the action is destroyed, script calls do nothing.
    QPointer<TNopeAction> self(this);
    return engine.DeclareRoutine(ScriptDeclaration(), [self](const QVariantList &) {
        if (self)
            self->Apply();
    });
}

QString TNopeAction::ScriptDeclaration()
{
    // E.g. a script name of Play declares "procedure Play;".
    return ScriptName.isEmpty() ? QString() : QStringLiteral("procedure %1;").arg(ScriptName);
}

QString TNopeAction::SwitchSyntax()
{
    return QLatin1Char('/') + Switch;
}

bool TNopeAction::LoadFromPrefs(TPreferencesStore &)
{
    return PrefsStep("read", [&] {
        if (ApplyWhenLoad)
            Apply();
        return true;
    });
}

bool TNopeAction::SaveToPrefs(TPreferencesStore &)
{
    return PrefsStep("write", [&] {
        if (BeforeSave)
            BeforeSave();
        if (InternalBeforeSave)
            InternalBeforeSave();
        return true;
    });
}
