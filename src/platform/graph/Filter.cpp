/*
 * Implements the base filter's state machine and pin lookup. Stop, Pause and Run write the new
 * state under the state mutex before calling the subclass hook, and put the old state back if the
 * hook fails. StateChanged then wakes GetState waiters, which wait only while the filter is paused
 * and IsSettled() is false. The graph pointer and the stuck flag are atomic so streaming threads
 * can read them without the lock. MarkStuck feeds a process-wide count of filters left with a
 * running thread.
 */
#include "Filter.h"

#include "Graph.h"
#include "GraphLog.h"

#include <chrono>

namespace
{

// Each filter adds at most one here, because MarkStuck increments only when stuck_ first flips
// from false to true.
std::atomic<int> stuckFilters{0};

} // namespace

Q_LOGGING_CATEGORY(lcGraph, "kestrin.graph")

Filter::Filter(const Guid &classId, std::string name) : classId_(classId), name_(std::move(name)) {}

Filter::~Filter() = default;

Pin *Filter::GetPin(size_t index) const
{
    // An index past the end gives nullptr rather than failing; the pins stay owned by pins_.
    return index < pins_.size() ? pins_[index].get() : nullptr;
}

std::vector<Pin *> Filter::Pins() const
{
    std::vector<Pin *> pins;
    for (const auto &pin : pins_)
        pins.push_back(pin.get());
    return pins;
}

Pin *Filter::FindPin(std::string_view name) const
{
    for (const auto &pin : pins_)
        if (pin->Name() == name)
            return pin.get();
    return nullptr;
}

HRESULT Filter::Stop()
{
    // Stopping a filter that is already stopped does nothing and skips OnInactive().
    if (State() == State_Stopped)
        return S_OK;
    // Stopped first, so streaming threads inside the filter see it and return.
    {
        auto lock = StateLock();
        state_ = State_Stopped;
    }
    StateChanged();
    // The state stays Stopped even when OnInactive() fails; only its result reports the failure.
    return OnInactive();
}

HRESULT Filter::Pause()
{
    const FILTER_STATE old = State();
    if (old == State_Paused)
        return S_OK;
    // A stuck filter can never be paused again, whether it is stopped or running.
    if (stuck_) // its old thread may come back at any time: it must not meet a new one
        return E_UNEXPECTED;
    // The state changes first so streaming threads started by OnActive() see a paused filter.
    {
        auto lock = StateLock();
        state_ = State_Paused;
    }
    // Going from Stopped calls OnActive() to start streaming; going from Running calls OnPause().
    HRESULT hr = old == State_Stopped ? OnActive() : OnPause();
    // On failure the old state comes back, so an OnActive() failure leaves the filter Stopped.
    if (FAILED(hr)) {
        auto lock = StateLock();
        state_ = old;
    }
    StateChanged();
    return hr;
}

HRESULT Filter::Run(REFERENCE_TIME streamStart)
{
    // Starting from Stopped goes through Pause() so OnActive() runs first; from Paused it goes
    // straight to running.
    if (State() == State_Stopped) {
        HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    {
        auto lock = StateLock();
        // The stream start and the state are written under one lock, so a thread reading both
        // under StateLock() sees a matching pair.
        streamStart_ = streamStart;
        state_ = State_Running;
    }
    HRESULT hr = OnRun(streamStart);
    if (FAILED(hr)) {
        auto lock = StateLock();
        // A failed OnRun() falls back to Paused, even when Run() began from Stopped.
        state_ = State_Paused;
    }
    StateChanged();
    return hr;
}

HRESULT Filter::GetState(int timeoutMs, FILTER_STATE &state)
{
    auto lock = StateLock();
    // Only a paused filter can be unsettled; Stopped and Running are ready at once.
    auto ready = [this] { return state_ != State_Paused || IsSettled(); };
    if (timeoutMs < 0)
        stateSignal_.wait(lock, ready);
    else
        stateSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    state = state_;
    // The predicate is tested again because a timed wait may have run out first.
    return ready() ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

FILTER_STATE Filter::State() const
{
    auto lock = StateLock();
    return state_;
}

REFERENCE_TIME Filter::StreamStart() const
{
    auto lock = StateLock();
    return streamStart_;
}

void Filter::SetSyncSource(std::shared_ptr<ReferenceClock> clock)
{
    auto lock = StateLock();
    clock_ = std::move(clock);
}

std::shared_ptr<ReferenceClock> Filter::SyncSource() const
{
    auto lock = StateLock();
    return clock_;
}

void Filter::JoinGraph(Graph *graph, const std::string &name)
{
    graph_ = graph;
    if (!name.empty())
        name_ = name;
}

void Filter::NotifyEvent(int32_t code, intptr_t param1, intptr_t param2)
{
    // graph_ is loaded once, so a JoinGraph(nullptr) racing on another thread cannot clear it
    // between the test and the call.
    if (Graph *graph = graph_)
        graph->NotifyEvent(*this, code, param1, param2);
}

void Filter::MarkStuck(const char *what, int limitMs)
{
    qCCritical(lcGraph).noquote() << QStringLiteral("Filter \"%1\": %2 did not end within %3 ms of being "
                                                    "stopped; it is left running and the filter is "
                                                    "kept until the program ends")
                                         .arg(QString::fromStdString(name_), QString::fromUtf8(what))
                                         .arg(limitMs);
    if (!stuck_.exchange(true))
        ++stuckFilters;
}

int Filter::StuckCount()
{
    return stuckFilters;
}

void Filter::StateChanged()
{
    {
        // Taking and releasing the lock means a waiter that tested IsSettled() and is about to
        // block cannot miss this wake.
        auto lock = StateLock();
    }
    stateSignal_.notify_all();
}
