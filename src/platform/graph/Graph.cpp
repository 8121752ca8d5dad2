/*
 * Builds and drives a filter graph. AddFilter and RemoveFilter keep filters_ and their unique
 * names. Connect and Render run intelligent connection through ConnectVia and TryClass, which
 * recursively create registry classes and record them in `added` so Rollback can undo a failed
 * attempt. Pause, Run and Stop choose the clock and reset completion counting when starting, then
 * change the filters in DownstreamFirst order, carrying stream time across pauses through
 * pausedStreamTime_ and streamStart_. Seeking and volume go to the first filter exposing them,
 * position comes from renderers and seekTarget_, and events from streaming threads pass through
 * eventMutex_.
 */
#include "Graph.h"

#include "ClockProvider.h"
#include "FileSourceFilter.h"
#include "GraphEvents.h"
#include "LavSplitterSource.h"
#include "MonotonicClock.h"
#include "RendererFilter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>

namespace
{

// How deep intelligent connection inserts filters between two pins.
constexpr int MaxInsertedDepth = 3;
// Margin between starting the filters and their first presentation, so all start together.
constexpr REFERENCE_TIME StartMarginHns = 100'000;

std::shared_ptr<ReferenceClock> SystemClock()
{
    // A function-local static: a single clock, created on first use and shared by every graph.
    static const auto clock = std::make_shared<MonotonicClock>();
    return clock;
}

// Filters removed from a graph in which a thread was left running, connected as they were: never
// destroyed, since the thread may return into any of them at any time.
void KeepForStuckThreads(const FilterPtr &filter)
{
    // Each push adds an owning reference, so the filter's destructor never runs.
    static auto *kept = new std::vector<FilterPtr>; // never freed: no destructor at exit
    kept->push_back(filter);
}

} // namespace

Graph::Graph(ClassRegistry &registry) : registry_(registry) {}

Graph::~Graph()
{
    // The graph stops first, because RemoveFilter refuses any filter that is not stopped.
    Clear();
}

void Graph::Clear()
{
    Stop();
    while (!filters_.empty())
        RemoveFilter(*filters_.back());
}

HRESULT Graph::AddFilter(const FilterPtr &filter, const std::string &name)
{
    if (!filter)
        return E_POINTER;
    if (filter->GetGraph())
        return E_INVALIDARG;
    const FilterClass *known = registry_.Find(filter->ClassId());
    // Name precedence: the explicit name, then the filter's own name, then the registry class
    // name, then "Filter".
    std::string base = !name.empty()             ? name
                       : !filter->Name().empty() ? filter->Name()
                       : known                   ? known->name
                                                 : "Filter";
    filter->JoinGraph(this, UniqueName(base));
    filters_.push_back(filter);
    // This runs after joining. A peer whose owner is in no graph was removed from a graph that had
    // a stuck filter.
    LeaveAbandonedChain(*filter);
    return S_OK;
}

// A filter that served a chain abandoned with a stuck thread (RemoveFilter keeps such chains
// connected) comes back without its connections to it: the thread, should it ever return, finds
// its way out ends before this filter.
void Graph::LeaveAbandonedChain(Filter &filter)
{
    // Only pins whose peer belongs to no graph are disconnected; links to filters still in a graph
    // stay.
    for (Pin *pin : filter.Pins())
        if (const Pin *peer = pin->ConnectedTo(); peer && !peer->Owner().GetGraph())
            pin->Disconnect();
}

std::string Graph::UniqueName(const std::string &name) const
{
    std::string candidate = name;
    // Each candidate is the base plus a suffix, never a longer chain: with "Video" and "Video
    // 0001" taken, the result is "Video 0002".
    for (int n = 1; FindFilterByName(candidate); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, " %04d", n);
        candidate = name + suffix;
    }
    return candidate;
}

HRESULT Graph::RemoveFilter(Filter &filter)
{
    // The owning pointer keeps the filter alive through the erase below, even if filters_ held its
    // last reference.
    const FilterPtr owned = Find(filter);
    if (!owned)
        return VFW_E_NOT_FOUND;
    if (filter.State() != State_Stopped)
        return VFW_E_NOT_STOPPED;
    // This is checked while the filter is still listed, so the filter being removed counts if it
    // is itself stuck.
    if (AnyFilterStuck())
        KeepForStuckThreads(owned); // a thread left running may still reach any filter of the graph
    else
        for (Pin *pin : filter.Pins())
            pin->Disconnect();
    filter.JoinGraph(nullptr, {});
    std::erase(filters_, owned);
    return S_OK;
}

bool Graph::AnyFilterStuck() const
{
    return std::any_of(filters_.begin(), filters_.end(), [](const FilterPtr &f) { return f->Stuck(); });
}

std::vector<FilterPtr> Graph::Filters() const
{
    return filters_;
}

FilterPtr Graph::FindFilterByName(const std::string &name) const
{
    for (const FilterPtr &filter : filters_)
        if (filter->Name() == name)
            return filter;
    return nullptr;
}

FilterPtr Graph::Find(const Filter &filter) const
{
    for (const FilterPtr &candidate : filters_)
        if (candidate.get() == &filter)
            return candidate;
    return nullptr;
}

HRESULT Graph::AddFilterByClass(const Guid &classId, const std::string &name, FilterPtr &filter)
{
    HRESULT hr = registry_.CreateInstance(classId, filter);
    if (FAILED(hr))
        return hr;
    return AddFilter(filter, name);
}

HRESULT Graph::AddSourceFilter(const std::string &path, const std::string &name, FilterPtr &filter)
{
    FilterPtr source;
    // The source class is fixed whatever the path.
    HRESULT hr = registry_.CreateInstance(CLSID_LAVSplitterSource, source);
    if (FAILED(hr))
        return hr;
    auto *loader = source->Query<FileSourceFilter>();
    // The file is loaded before AddFilter, so a load failure leaves the graph unchanged.
    hr = loader ? loader->Load(path, nullptr) : E_NOINTERFACE;
    if (FAILED(hr))
        return hr;
    hr = AddFilter(source, name.empty() ? path : name);
    if (SUCCEEDED(hr))
        filter = source;
    return hr;
}

HRESULT Graph::CheckPins(Pin &from, Pin &to) const
{
    if (from.Direction() != PINDIR_OUTPUT || to.Direction() != PINDIR_INPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!Find(from.Owner()) || !Find(to.Owner()))
        return VFW_E_NOT_FOUND;
    // This tests the graph's recorded state, not each filter's own state.
    if (state_ != State_Stopped)
        return VFW_E_NOT_STOPPED;
    return S_OK;
}

HRESULT Graph::ConnectDirect(Pin &from, Pin &to, const MediaType *type)
{
    HRESULT hr = CheckPins(from, to);
    if (FAILED(hr))
        return hr;
    // CheckPins has already confirmed the directions these casts rely on.
    return static_cast<OutputPin &>(from).Connect(static_cast<InputPin &>(to), type);
}

HRESULT Graph::Connect(Pin &from, Pin &to)
{
    HRESULT hr = CheckPins(from, to);
    if (FAILED(hr))
        return hr;
    auto &out = static_cast<OutputPin &>(from);
    // Either end being connected stops here, before any filter is created.
    if (out.IsConnected() || to.IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    std::vector<FilterPtr> added;
    // At depth 0 a direct connection is tried first, then inserted filters up to MaxInsertedDepth
    // levels.
    hr = ConnectVia(out, &static_cast<InputPin &>(to), 0, added);
    if (FAILED(hr)) {
        // Keep 0 removes every filter this attempt added; the specific failure code is replaced
        // with VFW_E_CANNOT_CONNECT.
        Rollback(added, 0, out);
        return VFW_E_CANNOT_CONNECT;
    }
    return S_OK;
}

HRESULT Graph::Render(Pin &from)
{
    if (from.Direction() != PINDIR_OUTPUT)
        return VFW_E_INVALID_DIRECTION;
    if (!Find(from.Owner()))
        return VFW_E_NOT_FOUND;
    if (state_ != State_Stopped)
        return VFW_E_NOT_STOPPED;
    auto &out = static_cast<OutputPin &>(from);
    if (out.IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    std::vector<FilterPtr> added;
    // A null target makes the chain end once a renderer is reached.
    if (FAILED(ConnectVia(out, nullptr, 0, added))) {
        Rollback(added, 0, out);
        return VFW_E_CANNOT_RENDER;
    }
    return S_OK;
}

HRESULT Graph::ConnectVia(OutputPin &from, InputPin *to, int depth, std::vector<FilterPtr> &added)
{
    // A direct connection is tried only with a target, so rendering always inserts at least one
    // filter.
    if (to && from.Connect(*to) == S_OK)
        return S_OK;
    // Depth counts filters inserted along the current path; at 3, no further filter is inserted.
    if (depth >= MaxInsertedDepth)
        return VFW_E_CANNOT_CONNECT;
    // One class may take several of the output's media types; `tried` gives each class one attempt
    // per call, ordered by the first type that lists it.
    std::vector<const FilterClass *> tried;
    for (const MediaType &type : from.MediaTypes())
        for (const FilterClass *filterClass : registry_.ClassesTaking(type)) {
            if (std::find(tried.begin(), tried.end(), filterClass) != tried.end())
                continue;
            tried.push_back(filterClass);
            // The first class that completes a path wins; later classes are never created.
            if (TryClass(*filterClass, from, to, depth, added) == S_OK)
                return S_OK;
        }
    return VFW_E_CANNOT_CONNECT;
}

HRESULT Graph::TryClass(const FilterClass &filterClass, OutputPin &from, InputPin *to, int depth,
                        std::vector<FilterPtr> &added)
{
    // The callback can veto a class before it is created, and again after creation but before it
    // is added.
    if (callback_ && FAILED(callback_->SelectedFilter(filterClass.classId)))
        return E_FAIL;
    FilterPtr filter;
    if (FAILED(registry_.CreateInstance(filterClass.classId, filter)))
        return E_FAIL;
    if (callback_ && FAILED(callback_->CreatedFilter(*filter)))
        return E_FAIL;
    // The rollback point is taken before this filter is added, so a failure removes it along with
    // everything its downstream attempts added.
    const size_t keep = added.size();
    if (FAILED(AddFilter(filter, filterClass.name)))
        return E_FAIL;
    added.push_back(filter);
    // Only the first free input that accepts `from` is used; the break stops other inputs being
    // tried.
    for (Pin *input : filter->Pins()) {
        if (input->Direction() != PINDIR_INPUT || input->IsConnected())
            continue;
        if (from.Connect(static_cast<InputPin &>(*input)) != S_OK)
            continue;
        // Without a target the chain ends at a renderer; otherwise each free output is tried until
        // one reaches the target.
        bool done = !to && filter->IsRenderer();
        for (Pin *output : filter->Pins())
            if (!done && output->Direction() == PINDIR_OUTPUT && !output->IsConnected())
                done = ConnectVia(static_cast<OutputPin &>(*output), to, depth + 1, added) == S_OK;
        if (done)
            return S_OK;
        break;
    }
    Rollback(added, keep, from);
    return E_FAIL;
}

void Graph::Rollback(std::vector<FilterPtr> &added, size_t keep, OutputPin &from)
{
    // Disconnecting first frees `from` for the next class, even when RemoveFilter keeps filters
    // connected because a filter is stuck.
    from.Disconnect();
    while (added.size() > keep) {
        RemoveFilter(*added.back());
        added.pop_back();
    }
}

HRESULT Graph::Disconnect(Pin &pin)
{
    if (!Find(pin.Owner()))
        return VFW_E_NOT_FOUND;
    return pin.Disconnect();
}

// Renderers first, then each filter before those feeding it, so samples never arrive at a filter
// in an older state than its source.
std::vector<FilterPtr> Graph::DownstreamFirst() const
{
    // For source→decoder→renderer the heights are 2, 1 and 0, so an ascending sort puts the
    // renderer first.
    std::map<const Filter *, int> height; // longest path to a filter without connected outputs
    std::function<int(const Filter &)> measure = [&](const Filter &filter) {
        auto found = height.find(&filter);
        if (found != height.end())
            return found->second;
        // A filter reached again while it is still being measured counts as 0, which ends the
        // recursion on a cycle.
        height[&filter] = 0; // guards against cycles
        int h = 0;
        for (Pin *pin : filter.Pins())
            if (pin->Direction() == PINDIR_OUTPUT && pin->ConnectedTo())
                h = std::max(h, measure(pin->ConnectedTo()->Owner()) + 1);
        return height[&filter] = h;
    };
    std::vector<FilterPtr> order = filters_;
    for (const FilterPtr &filter : order)
        measure(*filter);
    // The sort is stable, so filters of equal height keep their filters_ order.
    std::stable_sort(order.begin(), order.end(), [&](const FilterPtr &a, const FilterPtr &b) {
        return height[a.get()] < height[b.get()];
    });
    return order;
}

HRESULT Graph::ForEachFilter(HRESULT (Filter::*change)(), std::vector<FilterPtr> filters)
{
    HRESULT result = S_OK;
    // Every filter gets the change even after one fails; the first failure is returned.
    for (const FilterPtr &filter : filters) {
        const HRESULT hr = ((*filter).*change)();
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    return result;
}

void Graph::ChooseClock()
{
    // With the default clock, the choice is made again on each start from Stopped: the system
    // clock unless a filter provides one, and the last provider in filters_ wins.
    if (defaultClock_) {
        clock_ = SystemClock();
        for (const FilterPtr &filter : filters_)
            if (auto *provider = filter->Query<ClockProvider>())
                clock_ = provider->Clock();
    }
    // Every filter gets the graph clock, including a null one set through SetSyncSource to run
    // free.
    for (const FilterPtr &filter : filters_)
        filter->SetSyncSource(clock_);
}

void Graph::ResetCompletion()
{
    // Only renderers with a connected input are counted, since only those can report completion.
    size_t renderers = 0;
    for (const FilterPtr &filter : filters_)
        if (filter->IsRenderer())
            for (Pin *pin : filter->Pins())
                if (pin->Direction() == PINDIR_INPUT && pin->IsConnected()) {
                    ++renderers;
                    break;
                }
    // The lock is needed because NotifyEvent reads completed_ and renderers_ on streaming threads.
    std::lock_guard lock(eventMutex_);
    completed_.clear();
    renderers_ = renderers;
}

HRESULT Graph::Pause()
{
    if (state_ == State_Stopped) {
        ChooseClock();
        ResetCompletion();
        pausedStreamTime_ = 0;
    } else if (state_ == State_Running && clock_) {
        // With the clock at 5,000,000 and a stream start of 1,000,000, the pause records
        // 4,000,000.
        pausedStreamTime_ = clock_->GetTime() - streamStart_;
    }
    const HRESULT hr = ForEachFilter(&Filter::Pause, DownstreamFirst());
    // The state becomes Paused even when some filter failed.
    state_ = State_Paused;
    return hr;
}

HRESULT Graph::Run()
{
    if (state_ == State_Running)
        return S_OK;
    if (state_ == State_Stopped) {
        const HRESULT hr = Pause();
        if (FAILED(hr))
            return hr;
    }
    // With the clock at 10,000,000 and 4,000,000 paused, the start is 6,100,000: stream time reads
    // 3,900,000 now and reaches 4,000,000 after the margin.
    streamStart_ = clock_ ? clock_->GetTime() - pausedStreamTime_ + StartMarginHns : 0;
    HRESULT result = S_OK;
    for (const FilterPtr &filter : DownstreamFirst()) {
        const HRESULT hr = filter->Run(streamStart_);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;
    }
    state_ = State_Running;
    return result;
}

HRESULT Graph::Stop()
{
    if (state_ == State_Stopped)
        return S_OK;
    REFERENCE_TIME position = 0;
    // The position is read before stopping, while the renderers still report their last shown
    // sample.
    GetCurrentPosition(position);
    const HRESULT hr = ForEachFilter(&Filter::Stop, DownstreamFirst());
    state_ = State_Stopped;
    // The next start resumes where the pictures stopped.
    if (MediaSeeking *source = SeekingFilter())
        source->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    // This keeps GetCurrentPosition reporting the stop point until a new sample shows.
    seekTarget_ = position;
    return hr;
}

HRESULT Graph::GetState(int timeoutMs, FILTER_STATE &state)
{
    using Clock = std::chrono::steady_clock;
    // The clamp applies only to the deadline, which is used only when timeoutMs is 0 or more.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    state = state_;
    // Filters are checked one at a time against one shared deadline; the first unsettled filter
    // returns VFW_S_STATE_INTERMEDIATE.
    for (const FilterPtr &filter : filters_) {
        bool settled = false;
        // Waits in slices so messages sent to this thread's windows keep being delivered.
        MessageWindow::WaitDeliveringSent(
            [&] {
                FILTER_STATE ignored;
                // Each poll uses a zero timeout, so the blocking happens in WaitDeliveringSent
                // rather than in the filter's condition variable.
                settled = filter->GetState(0, ignored) == S_OK;
                return settled;
            },
            timeoutMs < 0 ? -1
                          : int(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                                         deadline - Clock::now())
                                                         .count())));
        if (!settled)
            return VFW_S_STATE_INTERMEDIATE;
    }
    return S_OK;
}

HRESULT Graph::SetSyncSource(std::shared_ptr<ReferenceClock> clock)
{
    if (state_ != State_Stopped)
        return VFW_E_NOT_STOPPED;
    clock_ = std::move(clock);
    // An explicit clock persists across starts, because ChooseClock only replaces clock_ while
    // defaultClock_ is set.
    defaultClock_ = false;
    return S_OK;
}

HRESULT Graph::SetDefaultSyncSource()
{
    if (state_ != State_Stopped)
        return VFW_E_NOT_STOPPED;
    // The clock itself is picked at the next Pause from Stopped.
    defaultClock_ = true;
    return S_OK;
}

MediaSeeking *Graph::SeekingFilter() const
{
    // The first filter in filters_ order that exposes the interface is used.
    for (const FilterPtr &filter : filters_)
        if (auto *seeking = filter->Query<MediaSeeking>())
            return seeking;
    return nullptr;
}

BasicAudio *Graph::AudioFilter() const
{
    for (const FilterPtr &filter : filters_)
        if (auto *audio = filter->Query<BasicAudio>())
            return audio;
    return nullptr;
}

HRESULT Graph::GetCapabilities(uint32_t &capabilities)
{
    MediaSeeking *source = SeekingFilter();
    if (!source)
        return E_NOTIMPL;
    const HRESULT hr = source->GetCapabilities(capabilities);
    // The graph computes the current position itself, so this flag is added even when the source
    // call failed.
    capabilities |= AM_SEEKING_CanGetCurrentPos;
    return hr;
}

HRESULT Graph::SetPositions(REFERENCE_TIME *current, uint32_t currentFlags, REFERENCE_TIME *stop,
                            uint32_t stopFlags)
{
    MediaSeeking *source = SeekingFilter();
    if (!source)
        return E_NOTIMPL;
    // Only a change to the current position counts as a seek; a change to the stop position alone
    // goes straight to the source.
    const bool seeking =
        current && (currentFlags & AM_SEEKING_PositioningBitsMask) != AM_SEEKING_NoPositioning;
    if (!seeking)
        return source->SetPositions(current, currentFlags, stop, stopFlags);
    return SeekSource(*source, current, currentFlags, stop, stopFlags);
}

// A seek restarts the stream: the source flushes and starts a new segment at the target, and a
// running graph starts its stream time again so the new segment's samples are due at once.
HRESULT Graph::SeekSource(MediaSeeking &source, REFERENCE_TIME *current, uint32_t currentFlags,
                          REFERENCE_TIME *stop, uint32_t stopFlags)
{
    const FILTER_STATE was = state_;
    // The filters are paused while state_ stays Running; setting Paused before Run() keeps it from
    // returning early and gives a new stream start.
    if (was == State_Running)
        ForEachFilter(&Filter::Pause, DownstreamFirst());
    const HRESULT hr = source.SetPositions(current, currentFlags, stop, stopFlags);
    // The position the source actually reached becomes the seek target.
    source.GetCurrentPosition(seekTarget_);
    // A new segment starts, so every renderer must report completion again.
    ResetCompletion();
    // Zero means the restarted stream time begins at 0 once the start margin has passed.
    pausedStreamTime_ = 0;
    if (was == State_Running) {
        state_ = State_Paused;
        Run();
    }
    return hr;
}

HRESULT Graph::GetCurrentPosition(REFERENCE_TIME &position)
{
    std::optional<REFERENCE_TIME> latest;
    for (const FilterPtr &filter : filters_)
        if (auto *renderer = dynamic_cast<RendererFilter *>(filter.get()))
            if (auto shown = renderer->LastShown(); shown && (!latest || *shown > *latest))
                latest = shown;
    // Pictures before the seek target are only on the way to it.
    position = std::max(latest.value_or(seekTarget_), seekTarget_);
    return S_OK;
}

HRESULT Graph::GetStopPosition(REFERENCE_TIME &position)
{
    MediaSeeking *source = SeekingFilter();
    return source ? source->GetStopPosition(position) : E_NOTIMPL;
}

HRESULT Graph::GetDuration(REFERENCE_TIME &duration)
{
    MediaSeeking *source = SeekingFilter();
    return source ? source->GetDuration(duration) : E_NOTIMPL;
}

HRESULT Graph::SetRate(double rate)
{
    MediaSeeking *source = SeekingFilter();
    return source ? source->SetRate(rate) : E_NOTIMPL;
}

HRESULT Graph::GetRate(double &rate)
{
    MediaSeeking *source = SeekingFilter();
    return source ? source->GetRate(rate) : E_NOTIMPL;
}

HRESULT Graph::put_Volume(int32_t attenuation)
{
    BasicAudio *audio = AudioFilter();
    return audio ? audio->put_Volume(attenuation) : E_NOTIMPL;
}

HRESULT Graph::get_Volume(int32_t &attenuation)
{
    BasicAudio *audio = AudioFilter();
    return audio ? audio->get_Volume(attenuation) : E_NOTIMPL;
}

void Graph::SetNotifyWindow(HWND window, uint32_t msg, LPARAM instance)
{
    std::lock_guard lock(eventMutex_);
    notifyWindow_ = window;
    notifyMessage_ = msg;
    notifyInstance_ = instance;
}

HRESULT Graph::GetEvent(int32_t &code, intptr_t &param1, intptr_t &param2, int timeoutMs)
{
    std::unique_lock lock(eventMutex_);
    auto ready = [this] { return !events_.empty(); };
    if (timeoutMs < 0)
        eventSignal_.wait(lock, ready);
    else if (!eventSignal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return E_ABORT;
    // The event is copied out before it is popped from the queue.
    const Event event = events_.front();
    events_.pop_front();
    code = event.code;
    param1 = event.param1;
    param2 = event.param2;
    return S_OK;
}

void Graph::NotifyEvent(Filter &sender, int32_t code, intptr_t param1, intptr_t param2)
{
    std::unique_lock lock(eventMutex_);
    // Repeated completions from one renderer count once; any other event is always queued.
    if (code == EC_COMPLETE) {
        // One completion for the graph, once every renderer has finished its stream.
        if (std::find(completed_.begin(), completed_.end(), &sender) == completed_.end())
            completed_.push_back(&sender);
        // With two renderers, the first EC_COMPLETE returns here unqueued and the second is
        // queued.
        if (completed_.size() != renderers_)
            return;
        param2 = 0;
    }
    events_.push_back({code, param1, param2});
    const HWND window = notifyWindow_;
    const uint32_t msg = notifyMessage_;
    const LPARAM instance = notifyInstance_;
    // The lock is released before waking waiters and posting to the window.
    lock.unlock();
    eventSignal_.notify_all();
    if (window != NullWindow)
        MessageWindow::PostMessage(window, msg, WPARAM(code), instance);
}
