/*
 * Runs one filter thread and waits for it to end. The wait has a shared time limit, and messages
 * sent to the waiting thread's windows are delivered while it waits. A thread that overruns the
 * limit is detached and its filter marked stuck. EndProgram then ends the process at once while
 * any filter is stuck.
 */
#include "StreamThread.h"

#include "Filter.h"
#include "GraphLog.h"

#include "platform/core/MessageWindow.h"

#include <cstdio>
#include <cstdlib>

namespace
{

// Atomic because any thread may read the limit while a test changes it.
std::atomic<int> stopLimitMs{5000};

} // namespace

StreamThread::~StreamThread()
{
    // The owner joins its thread in its stop; one still here is waited for without a limit,
    // since the thread runs in the object being destroyed.
    if (!thread_.joinable())
        return;
    // A limit of -1 is the unlimited wait the comment above describes.
    MessageWindow::WaitDeliveringSent([ended = ended_] { return ended->load(); }, -1);
    thread_.join();
}

void StreamThread::Start(std::function<void()> body)
{
    // A new flag for each Start. The thread holds its own reference, so a detached thread can
    // still set it after this object is gone.
    ended_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([body = std::move(body), ended = ended_] {
        body();
        *ended = true;
    });
}

bool StreamThread::Join(Filter &owner, const char *what)
{
    if (!thread_.joinable())
        return true;
    if (!WaitWithinLimit([ended = ended_] { return ended->load(); }, owner, what)) {
        // A joinable std::thread calls std::terminate when destroyed, so a thread left running has
        // to be detached.
        thread_.detach();
        return false;
    }
    thread_.join();
    return true;
}

int StreamThread::StopLimitMs()
{
    return stopLimitMs;
}

void StreamThread::SetStopLimitMs(int ms)
{
    stopLimitMs = ms;
}

int StreamThread::EndProgram(int code)
{
    if (const int stuck = Filter::StuckCount()) {
        qCWarning(lcGraph) << "Ending at once:" << stuck << "filter(s) still have a thread left running";
        std::fflush(nullptr);
        // _Exit skips destructors and atexit handlers, so fflush writes the stdio output first.
        std::_Exit(code);
    }
    return code;
}

bool StreamThread::WaitWithinLimit(const std::function<bool()> &done, Filter &owner, const char *what)
{
    if (MessageWindow::WaitDeliveringSent(done, StopLimitMs()))
        return true;
    owner.MarkStuck(what, StopLimitMs());
    return false;
}
