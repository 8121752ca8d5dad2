#include "StreamingOutputPin.h"

#include <algorithm>

StreamingOutputPin::StreamingOutputPin(Filter &owner, std::string name, size_t maxQueued)
    : OutputPin(owner, std::move(name)), maxQueued_(maxQueued)
{
}

StreamingOutputPin::~StreamingOutputPin()
{
    AskToQuit(); // the thread's destructor waits for it to end
}

void StreamingOutputPin::StartStreaming()
{
    StopStreaming();
    std::lock_guard lock(mutex_);
    queue_.clear();
    quit_ = false;
    accepting_ = true;
    streamFailed_ = false;
    thread_.Start([this] { ThreadMain(); });
}

void StreamingOutputPin::StopStreaming()
{
    if (!thread_.Running())
        return;
    AskToQuit();
    thread_.Join(Owner(), ("the streaming thread of pin \"" + Name() + "\"").c_str());
}

void StreamingOutputPin::AskToQuit()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        accepting_ = false;
        queue_.clear();
    }
    changed_.notify_all();
}

bool StreamingOutputPin::QueueSample(SamplePtr sample, const std::function<bool()> &starving)
{
    return Enqueue(Item{Item::Kind::Sample, std::move(sample)}, starving);
}

bool StreamingOutputPin::QueueNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    return Enqueue(Item{Item::Kind::Segment, nullptr, start, stop, rate});
}

bool StreamingOutputPin::QueueEndOfStream()
{
    return Enqueue(Item{Item::Kind::End, nullptr});
}

void StreamingOutputPin::BeginFlush()
{
    {
        std::lock_guard lock(mutex_);
        accepting_ = false;
        queue_.clear();
    }
    changed_.notify_all();
    DeliverBeginFlush();
    StreamThread::WaitWithinLimit(
        [this] {
            std::lock_guard lock(mutex_);
            return !delivering_;
        },
        Owner(), ("the flush of pin \"" + Name() + "\"").c_str());
}

void StreamingOutputPin::EndFlush()
{
    DeliverEndFlush();
    {
        std::lock_guard lock(mutex_);
        accepting_ = thread_.Running() && !quit_;
        streamFailed_ = false;
    }
    changed_.notify_all();
}

bool StreamingOutputPin::Enqueue(Item item, const std::function<bool()> &starving)
{
    // Another stream's hunger does not wake this one's reader: it is looked at this often.
    constexpr auto StarvingPoll = std::chrono::milliseconds(20);
    std::unique_lock lock(mutex_);
    while (accepting_ && Full()) {
        if (starving && queue_.size() < HardLimit) {
            lock.unlock();
            const bool overfill = starving(); // takes the other pins' locks, never with this one
            lock.lock();
            if (overfill && queue_.size() < HardLimit)
                break;
            changed_.wait_for(lock, StarvingPoll);
        } else {
            changed_.wait(lock);
        }
    }
    if (!accepting_)
        return false;
    queue_.push_back(std::move(item));
    changed_.notify_all();
    return true;
}

bool StreamingOutputPin::Starving() const
{
    std::lock_guard lock(mutex_);
    return accepting_ && queue_.empty() && !delivering_;
}

// Under mutex_. Full once it holds maxQueued_ items spanning at least MinQueuedHns of stream time,
// so a stream of short packets (sound) still holds as much time as one of long ones (pictures)
// and the reader can go on feeding the other pins of a coarsely interleaved file.
bool StreamingOutputPin::Full() const
{
    if (queue_.size() < maxQueued_)
        return false;
    if (queue_.size() >= HardLimit)
        return true;
    auto timed = [](const Item &item) { return item.sample && item.sample->HasTime(); };
    const auto first = std::find_if(queue_.begin(), queue_.end(), timed);
    const auto last = std::find_if(queue_.rbegin(), queue_.rend(), timed);
    return first == queue_.end() || last->sample->Start() - first->sample->Start() >= MinQueuedHns;
}

void StreamingOutputPin::ThreadMain()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (quit_)
            break;
        Item item = std::move(queue_.front());
        queue_.pop_front();
        delivering_ = true;
        changed_.notify_all();
        lock.unlock();
        const HRESULT hr = DeliverItem(item);
        lock.lock();
        delivering_ = false;
        if (FAILED(hr) && hr != VFW_E_NOT_CONNECTED)
            streamFailed_ = true;
        changed_.notify_all();
    }
}

HRESULT StreamingOutputPin::DeliverItem(const Item &item)
{
    switch (item.kind) {
    case Item::Kind::Sample:
        // After a downstream failure samples are dropped until the next flush; segments and the
        // end of stream still go through so renderers can finish.
        return Failed() ? S_FALSE : Deliver(item.sample);
    case Item::Kind::Segment:
        return DeliverNewSegment(item.start, item.stop, item.rate);
    case Item::Kind::End:
        return DeliverEndOfStream();
    }
    return S_OK;
}

bool StreamingOutputPin::Failed()
{
    std::lock_guard lock(mutex_);
    return streamFailed_;
}
