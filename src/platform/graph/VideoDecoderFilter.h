#pragma once

#include "DecoderFilter.h"
#include "PictureCache.h"
#include "PictureFilters.h"
#include "PictureOrientation.h"
#include "SamplePool.h"

#include <atomic>
#include <mutex>

struct SwsContext;

// A libavcodec video decoder giving 32-bit RGB pictures (MEDIASUBTYPE_RGB32, bytes B, G, R, X)
// with top-down rows: the format block's biHeight is negative and row 0 is the top of the
// picture. It offers VIDEOINFOHEADER2 (with the picture aspect) first, then VIDEOINFOHEADER.
// Pictures leave upright: when the upstream pin's orientation says the stored pictures are
// turned or mirrored, a libavfilter chain turns each one first, so everything downstream sees an
// upright picture of the size and aspect the input's type gives. HDR pictures are tone-mapped to
// SDR BT.709 by the same chain (zscale and tonemap) unless tone mapping is off. Each picture is then converted
// once, by libswscale (bicubic chroma, the source's colour matrix and range, as many threads as
// the decoder), straight into a pooled sample buffer; a picture of another size carries its new
// media type.
//
// Pictures the navigation asks to keep (KeepPicturesFrom) go into a cache of decoded pictures,
// unless the stream is made of key frames only, where a seek reaches any picture at once. A
// picture from the cache is converted as a decoded one is and shown as a still, so it carries
// the same pixels, time and type. The cache lasts while the filter streams: a stop (closing,
// another stream or decoder) empties it.
class VideoDecoderFilter : public DecoderFilter
{
  public:
    VideoDecoderFilter(const Guid &classId, std::string name, const AVCodec &codec);
    VideoDecoderFilter(const Guid &classId, std::string name, CodecChoice choose);
    ~VideoDecoderFilter() override;

    // The RGB32 types for pictures of this size, aspect (x:y, 0 for square pixels) and frame
    // duration.
    static std::vector<MediaType> RgbTypes(int width, int height, uint32_t aspectX, uint32_t aspectY,
                                           REFERENCE_TIME frameDuration);

    // Any thread: HDR pictures (PQ or HLG transfer) are tone-mapped to SDR BT.709 before they are
    // converted, from the next picture on; on by default.
    void SetToneMapping(bool on) { toneMapping_ = on; }

    PictureCache &Cache() { return cache_; }
    // The memory keeping pictures may add. Besides the pictures kept, showing one of them takes a
    // picture converted for display beside the stream's own, and while a full cache swaps its
    // oldest picture the codec has InFlightPictures more in flight, and `reservedPictures` more
    // decoded pictures may be set aside (another codec's working set). UI thread.
    static constexpr int InFlightPictures = 2;
    void SetPictureMemory(size_t bytes, int reservedPictures = 0);
    // The memory of one decoded picture of this stream: as the pictures kept so far take, else an
    // estimate from the stream's size (4:2:0). Any thread.
    size_t DecodedPictureBytes() const;
    // How many pictures of this stream fit in the cache's budget. Any thread.
    int64_t CachedPicturesFit() const;
    // Whether this stream has pictures predicted from others, so keeping pictures saves decoding:
    // known once one was decoded. Any thread.
    bool KeepsPictures() const { return predicted_; }
    // Another decoder of the stream found pictures predicted from others: key frames are kept
    // from the first one on. Until the next stop.
    void AssumePredicted() { predicted_ = true; }
    // UI thread, graph paused: shows the picture a seek to `mediaTime` would show first, from
    // the cache, as a still (InputPin::ReceiveStill). S_FALSE when the cache does not hold it or
    // the still was not shown.
    HRESULT ShowCached(REFERENCE_TIME mediaTime);

  protected:
    std::vector<MediaType> OutputTypes(const AVCodecParameters &input) const override;
    HRESULT DeliverFrame(const AVFrame &frame, REFERENCE_TIME start) override;
    void ResetConversion() override;
    void KeepPicture(const AVFrame &frame, REFERENCE_TIME mediaTime, REFERENCE_TIME firstFrom) override;
    HRESULT OnActive() override;
    HRESULT OnInactive() override;

  private:
    // The sample of `frame` at `start` in the segment; `lastWidth` and `lastHeight` are those of
    // the picture before it (0 after a flush). Null when it cannot be converted.
    SamplePtr Picture(const AVFrame &decoded, REFERENCE_TIME start, int lastWidth, int lastHeight);
    const AVFrame *Shown(const AVFrame &decoded);
    bool PrepareScaler(const AVFrame &frame);
    static void SetColourDetails(SwsContext &scaler, const AVFrame &frame);
    PictureOrientation UpstreamOrientation() const;
    size_t PictureArea() const; // pixels in a picture of the stream

    // What a converter is made for: size, pixel format, colour matrix and range.
    struct ScalerKey {
        int width = 0, height = 0, format = -1, colorspace = 0, range = 0;
        bool operator==(const ScalerKey &) const = default;
    };

    // Set at each start, read by the streaming thread and the UI thread's stills.
    PictureOrientation orientation_;
    std::atomic<bool> toneMapping_{true};
    // Under scalerMutex_: the streaming thread converts decoded pictures, the UI thread stills.
    std::mutex scalerMutex_;
    SwsContext *scaler_ = nullptr;
    ScalerKey scalerKey_;
    PictureFilters filters_;
    AVFrame *shown_ = nullptr; // the picture the filters gave, while it is converted
    SamplePool pool_;
    PictureCache cache_;
    // Streaming thread only, but predicted_ is also set before a start (AssumePredicted) and
    // cleared while stopped.
    std::atomic<bool> predicted_{false}; // a picture that is not a key frame was decoded since the start
    REFERENCE_TIME next_ = 0;            // where a picture without a time goes
    // Size of the pictures delivered, 0 before the first. It lasts through flushes, as the
    // renderer's does, and goes back to the connection's at a stop, as the renderer's does.
    int width_ = 0, height_ = 0;
};
