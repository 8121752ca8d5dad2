#pragma once

#include "Filter.h"
#include "InputPin.h"
#include "OutputPin.h"

#include <atomic>
#include <functional>
#include <mutex>

struct AVCodec;
struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;

// The base of the libavcodec decoders: one compressed input, one uncompressed output. The input
// takes the types CodecMediaType gives for the decoder's codec and prefers the upstream pin's
// codec parameters to those it rebuilds from the type. Connecting tries the codec on the
// upstream pin's trial packet, so a decoder that cannot decode the stream on this machine is
// never connected. The codec opens when the filter becomes active and closes when it stops.
//
// Samples are decoded on the upstream streaming thread and the pictures or sounds delivered on
// it. A packet the codec refuses is skipped (the codec conceals what it can), so a damaged stream
// never stops the graph. But a stream of which GiveUpPackets packets in a row since a start or
// flush gave nothing at all (no parameters the codec can use) ends there, so a pause waiting for
// its first picture settles at once instead of at its time-out. End of stream drains the codec
// first; a flush empties it.
class DecoderFilter : public Filter
{
  public:
    static constexpr REFERENCE_TIME NoTime = INT64_MIN;
    static constexpr int GiveUpPackets = 30;

    // The decoder for an FFmpeg codec id (an AVCodecID), or nullptr when the filter refuses it.
    using CodecChoice = std::function<const AVCodec *(int codecId)>;

    // A decoder of one codec.
    DecoderFilter(const Guid &classId, std::string name, const AVCodec &codec);
    // A decoder of every codec `choose` gives a decoder for; the codec is taken when the input
    // connects.
    DecoderFilter(const Guid &classId, std::string name, CodecChoice choose);
    ~DecoderFilter() override;

    InputPin *Input() const { return input_; }
    OutputPin *Output() const { return output_; }
    // The codec decoded; for a filter of several codecs, nullptr until the input connects.
    const AVCodec *Codec() const { return codec_; }

    // libavcodec threads for the next start: 1 decodes on the streaming thread alone, 0 lets
    // FFmpeg choose, more sets the count; frame and slice threading as the codec supports.
    // UI thread, while stopped.
    void SetThreadCount(int count) { threadCount_ = count; }
    int ThreadCount() const { return threadCount_; }

    // Any thread. Pictures that start before `mediaTime` are not delivered, and those of them no
    // other picture refers to not even decoded: on the way to a seek's target they would only be
    // thrown away. NoTime delivers every picture again.
    void SkipUnreferencedBefore(REFERENCE_TIME mediaTime) { skipBefore_ = mediaTime; }
    // Any thread. While the graph does not run, pictures from `mediaTime` on are decoded in full
    // and offered to KeepPicture(), even before the time SkipUnreferencedBefore() gives; NoKeep
    // offers none.
    static constexpr REFERENCE_TIME NoKeep = INT64_MAX;
    void KeepPicturesFrom(REFERENCE_TIME mediaTime) { keepFrom_ = mediaTime; }
    // The media time of the latest picture decoded since the stream started or was flushed,
    // passed over or not; NoTime before the first. Any thread.
    REFERENCE_TIME LatestPicture() const { return latestPicture_; }

  protected:
    // The output types for the connected input, most preferred first; empty while the input is
    // not connected. UI thread.
    virtual std::vector<MediaType> OutputTypes(const AVCodecParameters &input) const = 0;
    // Streaming thread: converts a decoded frame into a sample and delivers it. `start` is the
    // frame's time in the segment (100 ns), NoTime when the stream gave it none.
    virtual HRESULT DeliverFrame(const AVFrame &frame, REFERENCE_TIME start) = 0;
    // Streaming thread / UI thread while stopped: forget conversion state at a flush or stop.
    virtual void ResetConversion() {}
    // Streaming thread: a decoded picture from the time KeepPicturesFrom() gives on, at
    // `mediaTime`, the first picture from `firstFrom` on (see PictureCache::Put). Offered before
    // it is delivered, whether it is delivered or passed over.
    virtual void KeepPicture(const AVFrame &, REFERENCE_TIME /*mediaTime*/, REFERENCE_TIME /*firstFrom*/) {}

    const AVCodecParameters &InputParameters() const { return *parameters_; }
    const AVCodecContext *Context() const { return context_; }

    HRESULT OnActive() override;
    HRESULT OnInactive() override;

  private:
    class In;
    class Out;
    HRESULT Receive(const SamplePtr &sample);
    bool PassedOver(REFERENCE_TIME start) const;
    bool DecodesInFull(REFERENCE_TIME start);
    void OfferPicture(const AVFrame &frame, int64_t pts);
    HRESULT EndOfStream();
    void EndFlush();
    HRESULT SetInputType(const MediaType &type, Pin &peer);
    HRESULT TryCodec(const AVPacket *trial) const;
    // Under streamMutex_: sends `packet` (nullptr drains) and delivers every frame it gives.
    HRESULT Decode(const AVPacket *packet);
    // Under streamMutex_: counts a packet that gave nothing; ends the stream at GiveUpPackets.
    HRESULT CountBarrenPacket();
    void ResetBarrenCount();
    void ShareSample(const SamplePtr &sample);
    void CloseCodec();

    CodecChoice choose_;
    const AVCodec *codec_;
    InputPin *input_;
    OutputPin *output_;
    AVCodecParameters *parameters_;
    int threadCount_ = 1;
    std::atomic<REFERENCE_TIME> skipBefore_{NoTime};
    std::atomic<REFERENCE_TIME> keepFrom_{NoKeep};
    std::atomic<REFERENCE_TIME> latestPicture_{NoTime}; // written by the streaming thread only
    // Under streamMutex_: the media time of the last picture the codec gave since the last flush
    // (NoTime: none, or a gap since), and the highest time before which pictures nothing refers
    // to were left out since then; together they tell which pictures follow each other.
    REFERENCE_TIME lastOut_ = NoTime;
    REFERENCE_TIME leftOutBefore_ = NoTime;

    std::mutex streamMutex_; // held by the streaming thread while it uses the codec
    AVCodecContext *context_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *packet_ = nullptr;
    // Under streamMutex_, since the last start or flush.
    bool decodedAny_ = false;  // the codec gave a frame
    int barrenPackets_ = 0;    // packets sent before it did
    bool gaveUp_ = false;      // the stream was ended for want of any frame
};
