#include "JobRunner.h"
#include "TerminalProgress.h"

#include "framework/FindAction.h"
#include "framework/KSAppliMan.h"
#include "framework/KSScript.h"
#include "framework/NopeAction.h"
#include "platform/core/TerminationSignals.h"
#include "platform/graph/AudioOutput.h"
#include "session/ChainedHandlers.h"
#include "session/ProgramCore.h"
#include "session/ScriptDeadline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

void TJobRunner::Run()
{
    // The handlers come first: a signal while the core is built waits in their pipe.
    TProgramCore *running = nullptr;
    const TerminationSignals termination([&running] {
        if (!running)
            return;
        running->Engine().Stop();
        running->Switch().Stop();
        running->StopAll();
    });
    // Nobody listens to a job: its sound goes to the null device, and the sound card is not probed.
    AudioOutput::KeepSilent();
    TProgramCore core(programFolder_);
    // Nobody to ask where the preferences go: a job keeps the place chosen before, or saves none.
    core.gp.AskWhereToSave = false;
    running = &core;
    const TTerminalProgress progress(core.Series());
    std::optional<TScriptDeadline> deadline;
    if (scriptLimit_.count() > 0)
        deadline.emplace(core.Engine(), scriptLimit_);
    // The quit command ends the job there, as it would close the window.
    ChainHandler(FindAction<TNopeAction>(*core.am, "naQuit")->InternalApply,
                 [&core] { core.Switch().Stop(); });
    const bool started = core.LoadAtStart(startScript_);
    if (termination.LastSignal() == 0)
        core.Switch().Run(core.Switch().CommandLine);
    core.StopAll();
    core.SaveAtClosing();
    const int status = termination.LastSignal() != 0 ? 128 + termination.LastSignal()
                                                     : std::max(core.Switch().ExitStatus(), started ? 0 : 1);
    // What the job made is on disk (images and preferences are written whole before they are
    // renamed into place): the process ends here instead of tearing down the graph, its threads
    // and the sound device, which cost a short job a quarter of its time.
    std::fflush(nullptr);
    std::_Exit(status);
}
