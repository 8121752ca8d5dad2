#pragma once

#include <QString>

#include <chrono>

// A command-line job without the window: the program's core alone (action lists, switch,
// preferences, script engine, session), the preferences loaded, the switches applied in order as
// the window applies them, the preferences saved, and the process ended. SIGINT, SIGTERM and
// SIGHUP stop the job after the step under way and a script as Esc does; the preferences are
// still saved when that takes less than the signal's grace. UI thread only.
class TJobRunner
{
  public:
    // `programFolder` (ending with "/") is where the portable preferences live; `startScript` a
    // script file that /exec runs (none when empty); `scriptLimit` the time after which a script
    // still running is stopped (none when zero).
    TJobRunner(const QString &programFolder, const QString &startScript, std::chrono::milliseconds scriptLimit)
        : programFolder_(programFolder), startScript_(startScript), scriptLimit_(scriptLimit)
    {
    }

    // Runs the job and ends the process with its exit status: 0 every step done, 1 a step failed,
    // 2 the command line was wrong, 128 + the signal's number when one stopped it.
    [[noreturn]] void Run();

  private:
    QString programFolder_;
    QString startScript_;
    std::chrono::milliseconds scriptLimit_;
};
