#pragma once

#include "platform/graph/TransInPlaceFilter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

// A pass-through filter whose work, once armed, never returns, whatever the graph does, until the
// test lets it: a codec stuck in a loop, a read from a file system that hangs. The thread that
// brought the sample stays inside, not even coming back for a flush or a stop.
class HangingFilter : public TransInPlaceFilter
{
  public:
    explicit HangingFilter(bool armedAtOnce = true) : TransInPlaceFilter(GUID_NULL, "Hanging"), armed(armedAtOnce) {}
    ~HangingFilter() override { Release(); }

    std::atomic<bool> armed;
    std::atomic<bool> hanging{false}; // a thread is inside
    void Release()
    {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
    }

  protected:
    HRESULT CheckInputType(const MediaType &) override { return S_OK; }
    HRESULT Transform(Sample &) override
    {
        if (!armed)
            return S_OK;
        hanging = true;
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return released_; });
        return S_OK;
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};
