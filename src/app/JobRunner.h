#pragma once

#include <QString>

// A command-line job without the window: the program's core alone (action lists, switch,
// preferences, script engine, session), the preferences loaded, the switches applied in order as
// the window applies them, the preferences saved, and the process ended. SIGINT and SIGTERM stop
// the job after the step under way; the preferences are still saved. UI thread only.
class TJobRunner
{
  public:
    // `programFolder` (ending with "/") is where the portable preferences live; `startScript` a
    // script file that /exec runs (none when empty).
    TJobRunner(const QString &programFolder, const QString &startScript)
        : programFolder_(programFolder), startScript_(startScript)
    {
    }

    // Runs the job and ends the process with its exit status: 0 every step done, 1 a step failed,
    // 2 the command line was wrong, 128 + the signal's number when one stopped it.
    [[noreturn]] void Run();

  private:
    QString programFolder_;
    QString startScript_;
};
