/*
 * Lowers to idle scheduling the threads that appear while a start callback runs. It lists this
 * process's thread ids from /proc before and after the call, and treats the difference as the
 * callback's threads.
 */
#include "IdleThreads.h"

#include <QLoggingCategory>

#include <sched.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace
{
Q_LOGGING_CATEGORY(lcThreads, "kestrin.core.threads")

// The ids of this process's threads, from /proc.
std::set<pid_t> ThreadIds()
{
    std::set<pid_t> ids;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator("/proc/self/task", error))
        ids.insert(pid_t(std::stol(entry.path().filename().string())));
    if (error)
        qCWarning(lcThreads, "Cannot list this process's threads: %s", error.message().c_str());
    return ids;
}

} // namespace

void RunStartingIdleThreads(const std::function<void()> &start)
{
    const std::set<pid_t> before = ThreadIds();
    start();
    // SCHED_IDLE accepts only a static priority of 0, which this zero-initialised sched_param
    // supplies.
    const sched_param idle{};
    for (pid_t id : ThreadIds())
        if (!before.count(id) && sched_setscheduler(id, SCHED_IDLE, &idle) != 0 && errno != ESRCH)
            qCWarning(lcThreads, "Cannot lower thread %d to idle priority: %s", int(id), std::strerror(errno));
}
