#include "BackgroundThreads.h"

#include <QLoggingCategory>

#include <sys/resource.h>

#include <algorithm>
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

// A thread's nice value is its own on Linux, and the threads it starts inherit it.
void RunStartingBackgroundThreads(const std::function<void()> &start)
{
    const std::set<pid_t> before = ThreadIds();
    start();
    const int nice = std::max(BackgroundNice, getpriority(PRIO_PROCESS, 0)); // never raised
    for (pid_t id : ThreadIds())
        if (!before.count(id) && setpriority(PRIO_PROCESS, id_t(id), nice) != 0 && errno != ESRCH)
            qCWarning(lcThreads, "Cannot lower thread %d to nice %d: %s", int(id), nice,
                      std::strerror(errno));
}
