/*
 * Searches for a decoder between a stream notifier's output and a renderer's first input pin,
 * keeping state across calls so that repeated Connect calls step through the choices. At
 * searchState_ 0 the remembered decoder is still to be tried, at 1 the candidate list is walked
 * from candidateIndex_, and at 2 the graph connects on its own, steered by the exclusions that
 * callers query through IsExcluded. Every success goes through NoteDecoder, which records the
 * decoder's filter, class, name and link. CycleDecoder wraps a manager's reconnect with exclusion
 * and with stopping and restarting the graph.
 */
#include "DecoderSearch.h"

#include "media/FilterQueries.h"
#include "media/GraphWalks.h"
#include "media/GrapheMan.h"
#include "media/MediaTypeText.h"
#include "media/Notifier.h"

namespace
{

QString GuidText(const Guid &guid)
{
    return QString::fromStdString(guid.ToString());
}

Pin &RendererInput(const TDecoderSearch::Ends &ends)
{
    return *ends.Renderer.GetPin(0);
}

Pin &StreamOutput(const TDecoderSearch::Ends &ends)
{
    return *ends.StreamNotifier.Output();
}

} // namespace

TDecoderSearch::TDecoderSearch(Traits traits) : traits_(std::move(traits)) {}

QString TDecoderSearch::FailureText(const Ends &ends)
{
    MediaType type;
    if (ends.StreamNotifier.Input()->ConnectionMediaType(type) != S_OK)
        return QStringLiteral("no decoder takes its format");
    const QString format = type.majortype == MEDIATYPE_Audio ? AudioSubtypeName(type) : SubtypeName(type);
    return QStringLiteral("no decoder takes its format (%1)").arg(format);
}

bool TDecoderSearch::Connect(const Ends &ends, const MediaTypeKey &key)
{
    mediaTypeKey_ = key;
    preferredDecoder_ = traits_.Links.GetDecoder(key);
    bool chained = false;
    // Trace from state 0: the preferred decoder is tried, then each candidate. If none connects,
    // the state becomes 2, the automatic exclusion is added and the graph connects on its own. If
    // that also fails, the exclusions are emptied and the state drops to 1. A second pass then
    // walks the candidates from the start and tries the graph again with only the automatic
    // exclusion. Entering at state 2 goes straight to the graph's choice.
    for (int pass = 0; pass < 2 && !chained; ++pass) {
        if (searchState_ <= 1) {
            chained = TryNextCandidate(ends);
            if (chained)
                break;
            searchState_ = 2;
            ExcludeForAutomatic(ends);
        }
        chained = IntelligentConnect(ends);
        if (!chained) {
            excluded_.clear();
            searchState_ = 1;
        }
    }
    return chained;
}

void TDecoderSearch::ExcludeForAutomatic(const Ends &ends)
{
    MediaType type;
    if (!traits_.AutomaticExclusion || ends.StreamNotifier.Input()->ConnectionMediaType(type) != S_OK)
        return;
    if (const std::optional<Guid> excluded = traits_.AutomaticExclusion(type))
        Exclude(*excluded);
}

bool TDecoderSearch::TryNextCandidate(const Ends &ends)
{
    // The preferred decoder is tried only on the first call after Reset.
    if (searchState_ == 0) {
        searchState_ = 1;
        if (preferredDecoder_ && preferredDecoder_->ClassId != GUID_NULL &&
            TryDecoder(ends, preferredDecoder_))
            return true;
    }
    // candidateIndex_ is the last candidate tried. With three candidates and index 1 in use, the
    // next call starts at 2; when the last one fails the index returns to -1, so the next walk
    // starts at 0.
    for (++candidateIndex_; candidateIndex_ < int(Candidates.size()); ++candidateIndex_)
        if (TryDecoder(ends, Candidates[size_t(candidateIndex_)]))
            return true;
    candidateIndex_ = -1;
    return false;
}

// Puts the record's filter between the stream and the renderer. Our graph prefers no filter
// already added, so the two connections are made through it explicitly.
bool TDecoderSearch::TryDecoder(const Ends &ends, TFilterRec *record)
{
    // A record without a class stands for the graph's own choice.
    if (!record || record->ClassId == GUID_NULL)
        return IntelligentConnect(ends);
    Graph &graph = *ends.Manager.GraphBuilder;
    FilterPtr filter = CreateFilter(*record);
    if (!filter || FAILED(graph.AddFilter(filter, record->Name.toStdString())))
        return false;
    Pin *in = nullptr, *out = nullptr;
    const CaptureGraphBuilder &pins = *ends.Manager.CaptureBuilder;
    pins.FindPin(*filter, PINDIR_INPUT, GUID_NULL, GUID_NULL, false, 0, in);
    pins.FindPin(*filter, PINDIR_OUTPUT, GUID_NULL, GUID_NULL, false, 0, out);
    const bool connected = in && out && SUCCEEDED(graph.Connect(StreamOutput(ends), *in)) &&
                           SUCCEEDED(graph.Connect(*out, RendererInput(ends)));
    if (!connected || !AnyPinConnected(filter.get())) {
        RemoveBetweenEnds(ends);
        // Following the renderer's inputs misses a decoder that took the stream but reached no
        // renderer; left hooked to the stream, it would block every later try.
        if (traits_.RemoveChainOnly && filter->GetGraph() == &graph)
            graph.RemoveFilter(*filter);
        return false;
    }
    NoteDecoder(ends, record->Name, record->IsPrivate, record);
    return true;
}

bool TDecoderSearch::RemoveBetweenEnds(const Ends &ends) const
{
    Graph &graph = *ends.Manager.GraphBuilder;
    return traits_.RemoveChainOnly ? RemoveChainBetween(&ends.Renderer, &ends.StreamNotifier, graph)
                                   : RemoveBetween(&ends.Renderer, &ends.StreamNotifier, graph);
}

bool TDecoderSearch::IntelligentConnect(const Ends &ends)
{
    Graph &graph = *ends.Manager.GraphBuilder;
    if (FAILED(graph.Connect(StreamOutput(ends), RendererInput(ends))))
        return false;
    // The filter fed directly by the stream is the one reported. When that filter is the renderer
    // itself, NoDecoderName is shown instead.
    Filter &first = StreamOutput(ends).ConnectedTo()->Owner();
    const QString name = QString::fromStdString(first.Name());
    NoteDecoder(ends, name == traits_.RendererName ? traits_.NoDecoderName : name, false, nullptr);
    return true;
}

// The filter now fed by the stream notifier is the decoder in use; the links remember its record
// for the stream's type.
void TDecoderSearch::NoteDecoder(const Ends &ends, const QString &name, bool isPrivate, TFilterRec *record)
{
    decoderFilter_ = &StreamOutput(ends).ConnectedTo()->Owner();
    // GUID_NULL stands for "no decoder" when the stream feeds the renderer directly.
    decoderClassId_ = decoderFilter_ == &ends.Renderer ? GUID_NULL : decoderFilter_->ClassId();
    decoderName_ = name;
    if (!record)
        record = FilterRecs().FindOrAdd(decoderClassId_, name, isPrivate);
    decoderFromPrivateLibrary_ = MadeByPrivateLibrary(*record);
    traits_.Links.SetDecoder(mediaTypeKey_, record);
}

void TDecoderSearch::Exclude(const Guid &classId)
{
    // Classes are stored as text in a set, so excluding the same class twice leaves a single
    // entry.
    excluded_.insert(GuidText(classId));
}

bool TDecoderSearch::IsExcluded(const Guid &classId) const
{
    return excluded_.count(GuidText(classId)) > 0;
}

void TDecoderSearch::Reset()
{
    excluded_.clear();
    candidateIndex_ = -1;
    // Back at state 0, the next Connect starts again with the remembered decoder.
    searchState_ = 0;
}

bool TDecoderSearch::CycleDecoder(TGrapheMan &manager, const std::function<bool()> &reconnect)
{
    // While candidates are being walked, only the index moves on. Once the graph is choosing, its
    // choice is excluded and its link forgotten, so the next automatic connection has to pick
    // another decoder.
    if (searchState_ == 2) {
        Exclude(decoderClassId_);
        traits_.Links.Forget(mediaTypeKey_);
    }
    const int state = manager.GraphState();
    // Any state other than 1 is remembered, and the graph is stopped for the reconnect.
    if (state != 1) {
        rememberedState_ = state;
        manager.GraphBuilder->Stop();
    }
    const bool connected = reconnect();
    if (connected) {
        manager.GraphBuilder->Run();
        // After a successful reconnect the graph is run, then paused unless it was running (state
        // 3) before, and the call waits until it settles. A failed reconnect leaves the graph as
        // the stop left it.
        if (rememberedState_ != 3)
            manager.GraphBuilder->Pause();
        manager.WaitGraphSettled();
    }
    return connected;
}
