#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class TKSScript;

// A time limit on the scripts of a job: once `limit` has passed since it was made, any script
// run of `script` still going, or started later, is stopped as the Esc key stops it, and the run
// reports "Script stopped". A thread of its own watches, since a script holds the UI thread.
class TScriptDeadline
{
  public:
    TScriptDeadline(TKSScript &script, std::chrono::milliseconds limit);
    ~TScriptDeadline();
    TScriptDeadline(const TScriptDeadline &) = delete;
    TScriptDeadline &operator=(const TScriptDeadline &) = delete;

  private:
    void Watch(std::chrono::steady_clock::time_point deadline);

    TKSScript &script_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool ending_ = false;
    std::thread watcher_;
};
