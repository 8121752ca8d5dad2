#pragma once

#include "platform/graph/Graph.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

class VideoDecoderFilter;

// Fills the video decoder's cache with the pictures before the one on show while the user looks
// at it, so that the first step back is shown at once as the next ones are. A second chain of the
// same source, splitter and decoder classes, on the same file, in a graph of its own, decodes in
// background threads from the key frame before the picture on show up to it, keeping in a cache of its
// own those before it that fit, and it; once it is there, the video decoder's cache takes them
// over.
//
// A fill starts once nothing has moved the stream for IdleMs, and only when the picture before
// the one on show is not kept already. Before anything moves the stream the fill settles: a step
// back to a picture the fill keeps waits for it (it is on its way; starting over takes longer),
// anything else stops it. A fill whose video decoder stopped meanwhile (a close, another stream or
// decoder: its pictures may no longer be the stream's) is dropped. Streams of key frames only, and
// chains with a filter from a private decoder library, are not filled. UI thread only.
class TPictureFiller : public QObject
{
    Q_OBJECT
  public:
    static constexpr int IdleMs = 300;
    // Decoded pictures the second decoder may hold besides those it keeps (references, pictures
    // in flight on its threads): the pictures kept are fewer by as many, so that a fill adds no
    // more than the budget to the memory in use.
    static constexpr int CodecPictures = 16;
    // Longest a fill may take, and so a step back wait for it.
    static constexpr int WaitMs = 30000;

    explicit TPictureFiller(QObject *parent = nullptr);
    ~TPictureFiller() override;

    // The picture at `shown` (a media time) is on show from `decoder` of `graph`, paused: the
    // pictures before it are filled in after IdleMs, within `budget` bytes, unless the stream
    // moves first.
    void Schedule(Graph &graph, VideoDecoderFilter &decoder, int64_t shown, int64_t frameDuration,
                  size_t budget);
    // Before the stream moves to `target` (a media time): a fill that keeps the picture at it is
    // waited for and handed over; any other stops.
    void Settle(int64_t target);
    // Whether a fill is on its way.
    bool Filling() const { return graph_ != nullptr; }

  private:
    bool Start();
    // Builds the second chain in graph_; its decoder, or nullptr when it cannot be built.
    VideoDecoderFilter *CopyChain();
    bool Arrived() const;
    bool Stale() const;
    void Poll();
    // Ends the fill; with `handOver`, the video decoder's cache takes the pictures kept.
    void Finish(bool handOver);
    void Forget();

    QTimer idle_, poll_;
    QElapsedTimer started_;
    FilterPtr owner_; // the video decoder filled, kept alive while the fill runs
    int64_t shown_ = 0, frameDuration_ = 0;
    size_t budget_ = 0;
    std::unique_ptr<Graph> graph_;
    VideoDecoderFilter *copy_ = nullptr; // in graph_
    uint64_t generation_ = 0;            // of the owner's cache when the fill started
    int64_t keepFrom_ = 0;               // the fill keeps pictures from keepFrom_ to shown_
};
