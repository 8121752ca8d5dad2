// Preloaded into the program by the tests that kill it at each write of a file: the N-th rename
// onto a path ending in KILL_AT_RENAME_SUFFIX kills the process just before it happens, as a power
// cut or a SIGKILL at that moment would. N is KILL_AT_RENAME_COUNT (1 for the first).
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string_view>

namespace
{

std::atomic<int> renames{0};

void KillBeforeTheChosenRename(const char *target)
{
    const char *suffix = std::getenv("KILL_AT_RENAME_SUFFIX");
    const char *count = std::getenv("KILL_AT_RENAME_COUNT");
    if (!suffix || !count || !target)
        return;
    const std::string_view path(target);
    if (path.size() < std::strlen(suffix) || !path.ends_with(suffix))
        return;
    if (++renames == std::atoi(count))
        std::raise(SIGKILL);
}

template <class Function> Function Next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int rename(const char *from, const char *to)
{
    KillBeforeTheChosenRename(to);
    return Next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to)
{
    KillBeforeTheChosenRename(to);
    return Next<int (*)(int, const char *, int, const char *)>("renameat")(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags)
{
    KillBeforeTheChosenRename(to);
    return Next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2")(fromFolder, from, toFolder,
                                                                                    to, flags);
}
