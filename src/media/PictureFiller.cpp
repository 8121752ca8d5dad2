/*
 * A fill runs in stages. Schedule records the picture on show and arms the single-shot idle timer.
 * On timeout, Start checks that the stream is still paused and lacks the previous picture, copies
 * the source-to-decoder chain into graph_, sizes its picture memory from what is left of the
 * budget, then seeks to the picture on show and pauses. Poll then checks every PollMs for a
 * changed cache, an arrival or the time limit. Finish hands the copy's cache to the original
 * decoder or drops it, then tears down graph_. Settle can cut this short, and owner_ keeps the
 * decoder alive until Forget.
 */
#include "PictureFiller.h"

#include "MediaLog.h"
#include "PrivateFactories.h"
#include "platform/core/BackgroundThreads.h"
#include "platform/core/MessageWindow.h"
#include "platform/graph/ClassRegistry.h"
#include "platform/graph/FileSourceFilter.h"
#include "platform/graph/Graph.h"
#include "platform/graph/InputPin.h"
#include "platform/graph/NullVideoRenderer.h"
#include "platform/graph/TransInPlaceFilter.h"
#include "platform/graph/VideoDecoderFilter.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int PollMs = 10;

// Pins are taken in the order Pins() gives, and the first connected input wins; null marks the
// upstream end of the chain.
InputPin *ConnectedInput(const Filter &filter)
{
    for (Pin *pin : filter.Pins())
        if (pin->Direction() == PINDIR_INPUT && pin->IsConnected())
            return static_cast<InputPin *>(pin);
    return nullptr;
}

// One connection of the chain to copy: an output of `from` to an input of `to`, with its type.
struct Link {
    Filter *from;
    std::string output;
    MediaType type;
    Filter *to;
    std::string input;
};

// The connections from the source up to `decoder`, source first, across the filters that pass
// samples through unchanged (the notifiers); empty when the chain does not start at a file source.
std::vector<Link> ChainLinks(Filter &decoder)
{
    std::vector<Link> links;
    // The walk runs upstream from the decoder, adding one link per real filter until a filter with
    // no connected input is reached.
    for (Filter *to = &decoder;;) {
        const InputPin *input = ConnectedInput(*to);
        if (!input)
            return to->Query<FileSourceFilter>() ? links : std::vector<Link>{};
        const Pin *output = input->ConnectedTo();
        // Pass-through filters are stepped over, so the link joins the real upstream output
        // straight to `to` and the copy holds no notifiers.
        while (dynamic_cast<TransInPlaceFilter *>(&output->Owner())) {
            const InputPin *through = ConnectedInput(output->Owner());
            if (!through)
                return {};
            output = through->ConnectedTo();
        }
        Link link{&output->Owner(), output->Name(), {}, to, input->Name()};
        // The existing connection's type is recorded so that the copy connects with the same
        // format.
        output->ConnectionMediaType(link.type);
        // Inserting at the front keeps the list source first: from the decoder the walk finds
        // splitter→decoder, then source→splitter lands before it.
        links.insert(links.begin(), std::move(link));
        to = &output->Owner();
    }
}

// A filter of the class of `original`, added to `graph`; a file source loads the same file.
// Null for a class a private library may have made, whose copy could decode otherwise.
FilterPtr CopyFilter(Filter &original, Graph &graph)
{
    if (const PrivateFactory *factory = PrivateFactories().Find(original.ClassId());
        factory && factory->HasFactory())
        return nullptr;
    FilterPtr copy;
    if (FAILED(ClassRegistry::Default().CreateInstance(original.ClassId(), copy)) ||
        FAILED(graph.AddFilter(copy, original.Name())))
        return nullptr;
    // A file source copy must open the same file, and any GetCurFile result but S_OK fails the
    // copy.
    if (const auto *source = original.Query<FileSourceFilter>()) {
        std::string path;
        auto *copySource = copy->Query<FileSourceFilter>();
        if (!copySource || source->GetCurFile(path) != S_OK || FAILED(copySource->Load(path, nullptr)))
            return nullptr;
    }
    return copy;
}

} // namespace

TPictureFiller::TPictureFiller(QObject *parent) : QObject(parent)
{
    idle_.setSingleShot(true);
    idle_.setInterval(IdleMs);
    connect(&idle_, &QTimer::timeout, this, [this] {
        // A fill that cannot start releases the decoder at once, so nothing stays held by a failed
        // attempt.
        if (!Start())
            Forget();
    });
    poll_.setInterval(PollMs);
    connect(&poll_, &QTimer::timeout, this, &TPictureFiller::Poll);
}

TPictureFiller::~TPictureFiller()
{
    // Destruction never hands pictures over; it only stops a running second graph.
    Finish(false);
}

void TPictureFiller::Schedule(Graph &graph, VideoDecoderFilter &decoder, int64_t shown, int64_t frameDuration,
                              size_t budget)
{
    // Any earlier fill ends unhanded first, so at most one fill exists at a time.
    Finish(false);
    owner_ = graph.Find(decoder);
    shown_ = shown;
    frameDuration_ = frameDuration;
    budget_ = budget;
    if (owner_ && frameDuration > 0 && budget > 0)
        idle_.start();
    else
        Forget();
}

void TPictureFiller::Settle(int64_t target)
{
    idle_.stop();
    if (!Filling())
        return;
    // For example, with 40 ms frames, the picture on show at 10 s and 5 pictures fitting,
    // keepFrom_ is 8.2 s, so a target of 9.6 s waits while 10 s stops the fill.
    const bool kept = target >= keepFrom_ && target < shown_;
    // The wait is capped at what is left of WaitMs since the fill started, and at 0 once that has
    // passed.
    if (kept)
        MessageWindow::WaitDeliveringSent([this] { return Arrived() || Stale(); },
                                          int(std::max<int64_t>(WaitMs - started_.elapsed(), 0)));
    // Staleness is checked again after the wait, so the decoder never takes pictures from a cache
    // that changed meanwhile.
    Finish(kept && Arrived() && !Stale());
}

bool TPictureFiller::Start()
{
    auto &decoder = static_cast<VideoDecoderFilter &>(*owner_);
    const int64_t half = frameDuration_ / 2;
    // Only while the stream stays paused on the picture.
    if (decoder.State() != State_Paused || shown_ < frameDuration_ || !decoder.KeepsPictures() ||
        decoder.Cache().Holds(shown_ - frameDuration_ - half))
        return false;
    graph_ = std::make_unique<Graph>();
    copy_ = CopyChain();
    if (!copy_) {
        qCDebug(lcMedia, "No pictures filled in: the video chain cannot be copied");
        graph_.reset();
        return false;
    }
    // The pictures before the one on show are the most use; those further back go first.
    decoder.Cache().DropBefore(shown_ - half);
    // When the cache already holds at least the budget, the result is 0 rather than a wrapped
    // unsigned value.
    const size_t free = budget_ > decoder.Cache().Bytes() ? budget_ - decoder.Cache().Bytes() : 0;
    copy_->SetPictureMemory(free, CodecPictures);
    copy_->SetThreadCount(decoder.ThreadCount());
    copy_->AssumePredicted();
    const int64_t fit = copy_->CachedPicturesFit();
    if (fit <= 0) {
        graph_.reset();
        return false;
    }
    // The picture on show is kept too: a step forward from it then finds the one before kept.
    keepFrom_ = shown_ - half - (fit - 1) * frameDuration_;
    copy_->KeepPicturesFrom(keepFrom_);
    copy_->SkipUnreferencedBefore(shown_ - half);
    // Stale compares against this generation.
    generation_ = decoder.Cache().Generation();
    REFERENCE_TIME position = shown_, stop = INT64_MAX;
    HRESULT paused = E_FAIL;
    // Stop is left open, so pausing decodes from before the position up to the picture on show.
    if (SUCCEEDED(graph_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, &stop,
                                       AM_SEEKING_AbsolutePositioning)))
        RunStartingBackgroundThreads([&] { paused = graph_->Pause(); });
    // paused stays E_FAIL when the seek fails, so a failed seek and a failed pause both end here.
    if (FAILED(paused)) {
        qCWarning(lcMedia, "No pictures filled in: the second chain did not start (0x%08x)",
                  unsigned(paused));
        Finish(false);
        return false;
    }
    // One clock times both Poll's limit and Settle's wait.
    started_.start();
    poll_.start();
    return true;
}

VideoDecoderFilter *TPictureFiller::CopyChain()
{
    const std::vector<Link> links = ChainLinks(*owner_);
    if (links.empty())
        return nullptr;
    // Each original filter is copied once, even though a splitter appears as `to` in one link and
    // as `from` in the next.
    std::map<Filter *, FilterPtr> copies;
    for (const Link &link : links)
        for (Filter *original : {link.from, link.to})
            if (!copies.count(original) && !(copies[original] = CopyFilter(*original, *graph_)))
                return nullptr;
    for (const Link &link : links) {
        Pin *output = copies[link.from]->FindPin(link.output);
        Pin *input = copies[link.to]->FindPin(link.input);
        if (!output || !input || FAILED(graph_->ConnectDirect(*output, *input, &link.type)))
            return nullptr;
    }
    // The decoder is among the copies because it is the `to` of the last link.
    auto *copy = dynamic_cast<VideoDecoderFilter *>(copies[owner_.get()].get());
    // The null renderer ends the decoder output, so the copied graph can pause without showing
    // anything.
    const auto renderer = std::make_shared<NullVideoRenderer>();
    if (!copy || FAILED(graph_->AddFilter(renderer, "Picture filler")) ||
        FAILED(graph_->ConnectDirect(*copy->Output(), *renderer->GetPin(0))))
        return nullptr;
    return copy;
}

// The second chain reached the picture on show (or ended): the renderer holds it.
bool TPictureFiller::Arrived() const
{
    FILTER_STATE state;
    // The state is asked for with no wait, and any result but intermediate, errors included,
    // counts as arrived.
    return graph_->GetState(0, state) != VFW_S_STATE_INTERMEDIATE;
}

bool TPictureFiller::Stale() const
{
    return static_cast<VideoDecoderFilter &>(*owner_).Cache().Generation() != generation_;
}

void TPictureFiller::Poll()
{
    // Staleness is tested before arrival, so a changed cache is never handed a fill even once the
    // fill is ready.
    if (Stale()) {
        Finish(false);
    } else if (Arrived()) {
        Finish(true);
    } else if (started_.hasExpired(WaitMs)) {
        qCWarning(lcMedia, "No pictures filled in: the second chain did not get there within %d ms", WaitMs);
        Finish(false);
    }
}

void TPictureFiller::Finish(bool handOver)
{
    idle_.stop();
    poll_.stop();
    if (graph_) {
        // Adopt must come before graph_ is reset, because copy_ lives in graph_.
        if (handOver)
            static_cast<VideoDecoderFilter &>(*owner_).Cache().Adopt(copy_->Cache());
        graph_->Stop();
        graph_.reset();
        // copy_ would dangle once graph_ is gone.
        copy_ = nullptr;
    }
    Forget();
}

void TPictureFiller::Forget()
{
    // Finish always ends here, so the decoder is released whether or not a fill ran.
    owner_.reset();
}
