#pragma once

#include "media/DecoderLinks.h"
#include "platform/graph/MediaType.h"

#include <QString>
#include <functional>
#include <optional>
#include <set>
#include <vector>

class Filter;
class Pin;
class TGrapheMan;
class TNotifier;

// The search for a decoder between a stream's notifier and a renderer, shared by the video and
// audio managers: the decoder remembered for the stream's type first, then the listed candidates,
// then the graph's own choice, which the exclusions steer; a stream no decoder takes fails after
// one more pass with the exclusions emptied. The choice is remembered in the manager's links.
// UI thread only.
class TDecoderSearch
{
  public:
    // How a manager's search differs: its links, the renderer's name in the graph, the name shown
    // when the stream reaches the renderer without a decoder, the decoder class automatic
    // connection must not take for a stream type, and whether a failed try is taken out along the
    // renderer's inputs only (the chain) or from both ends.
    struct Traits {
        TDecoderLinks &Links;
        QString RendererName;
        QString NoDecoderName;
        std::function<std::optional<Guid>(const MediaType &streamType)> AutomaticExclusion;
        bool RemoveChainOnly = false;
    };

    // The two ends of one connection.
    struct Ends {
        TGrapheMan &Manager;
        TNotifier &StreamNotifier;
        Filter &Renderer;
    };

    explicit TDecoderSearch(Traits traits);

    std::vector<TFilterRec *> Candidates;

    // Connects the ends through a decoder for `key`; on success the decoder is named and linked.
    bool Connect(const Ends &ends, const MediaTypeKey &key);
    // Why Connect() failed, for the user: the stream's format, which no decoder took.
    static QString FailureText(const Ends &ends);
    // Takes out whatever lies between the ends.
    bool RemoveBetweenEnds(const Ends &ends) const;
    void Exclude(const Guid &classId);
    bool IsExcluded(const Guid &classId) const;
    const std::set<QString> &Excluded() const { return excluded_; }
    void Reset();
    void DecoderGone() { decoderFilter_ = nullptr; }
    // The next-decoder command around `reconnect`: the decoder in use is excluded and forgotten
    // once the graph's own choices are being tried; the graph is stopped meanwhile and brought
    // back to paused, or running when it ran.
    bool CycleDecoder(TGrapheMan &manager, const std::function<bool()> &reconnect);

    const QString &DecoderName() const { return decoderName_; }
    const Guid &DecoderClassId() const { return decoderClassId_; }
    Filter *DecoderFilter() const { return decoderFilter_; }
    // The decoder in use was made by a private library, which sets it up from its own settings.
    bool DecoderFromPrivateLibrary() const { return decoderFromPrivateLibrary_; }
    int SearchState() const { return searchState_; }

  private:
    bool TryNextCandidate(const Ends &ends);
    bool TryDecoder(const Ends &ends, TFilterRec *record);
    bool IntelligentConnect(const Ends &ends);
    void NoteDecoder(const Ends &ends, const QString &name, bool isPrivate, TFilterRec *record);
    void ExcludeForAutomatic(const Ends &ends);

    Traits traits_;
    int searchState_ = 0;
    int candidateIndex_ = -1;
    TFilterRec *preferredDecoder_ = nullptr;
    std::set<QString> excluded_;
    MediaTypeKey mediaTypeKey_{};
    Filter *decoderFilter_ = nullptr;
    Guid decoderClassId_;
    bool decoderFromPrivateLibrary_ = false;
    QString decoderName_;
    int rememberedState_ = 0; // graph state CycleDecoder returns to: 0 none, 2 paused, 3 running
};
