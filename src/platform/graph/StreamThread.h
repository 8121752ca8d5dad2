#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class Filter;

// A streaming or reading thread of a filter. A stop asks the thread to end (the owner's own
// flags) and then waits for it at most StopLimitMs(), delivering the messages sent to this
// thread's windows meanwhile, since the thread may be blocked sending one. A thread still running
// past the limit is stuck where no stop reaches it (a codec that never returns, a read from a
// file system that hangs): it is detached and left running, and its filter is marked stuck, so
// that its graph keeps it (and everything the thread may still touch) until the program ends.
class StreamThread
{
  public:
    StreamThread() = default;
    ~StreamThread();
    StreamThread(const StreamThread &) = delete;
    StreamThread &operator=(const StreamThread &) = delete;

    void Start(std::function<void()> body);
    bool Running() const { return thread_.joinable(); }
    // Waits for the asked-to-end thread of `owner` (`what` names it in the log): true once it
    // ended and was joined, false when it was left running. No thread: true.
    bool Join(Filter &owner, const char *what);

    // How long a stop waits for a thread of a filter, in milliseconds. Tests shorten it.
    static int StopLimitMs();
    static void SetStopLimitMs(int ms);
    // Waits up to StopLimitMs() for done(), delivering sent messages; false after marking `owner`
    // stuck on `what`.
    static bool WaitWithinLimit(const std::function<bool()> &done, Filter &owner, const char *what);

    // The end of main(), before its remaining destructors: `code`, or, with a thread left
    // running that may still return into any object of the program, the process ends here with
    // `code` once its output is flushed.
    static int EndProgram(int code);

  private:
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> ended_;
};
