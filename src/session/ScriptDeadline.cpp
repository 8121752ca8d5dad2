/*
 * A watcher thread sleeps on the condition variable until the deadline, then stops any running
 * script at each poll; the destructor sets the shared ending flag under the mutex, wakes the
 * watcher and joins it.
 */
#include "ScriptDeadline.h"

#include "framework/KSScript.h"

namespace
{
// How often a run started after the deadline is looked for.
constexpr std::chrono::milliseconds PollInterval{50};
} // namespace

TScriptDeadline::TScriptDeadline(TKSScript &script, std::chrono::milliseconds limit)
    : script_(script), watcher_([this, deadline = std::chrono::steady_clock::now() + limit] { Watch(deadline); })
{
}

TScriptDeadline::~TScriptDeadline()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    ended_.notify_all();
    watcher_.join();
}

void TScriptDeadline::Watch(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(mutex_);
    // True when the destructor ended the watch before the deadline.
    if (ended_.wait_until(lock, deadline, [this] { return ending_; }))
        return;
    while (!ended_.wait_for(lock, PollInterval, [this] { return ending_; }))
        if (script_.IsRunning())
            script_.Stop();
}
