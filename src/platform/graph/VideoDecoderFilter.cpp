#include "VideoDecoderFilter.h"

#include "MediaGuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace
{

// What the input's format block says of the picture: aspect and frame duration.
void ReadPicture(const MediaType &type, uint32_t &aspectX, uint32_t &aspectY, REFERENCE_TIME &frameDuration)
{
    VIDEOINFOHEADER2 vih2;
    VIDEOINFOHEADER vih;
    if ((type.formattype == FORMAT_VideoInfo2 || type.formattype == FORMAT_MPEG2Video) &&
        type.ReadFormat(vih2)) {
        aspectX = vih2.dwPictAspectRatioX;
        aspectY = vih2.dwPictAspectRatioY;
        frameDuration = vih2.AvgTimePerFrame;
    } else if ((type.formattype == FORMAT_VideoInfo || type.formattype == FORMAT_MPEGVideo) &&
               type.ReadFormat(vih)) {
        frameDuration = vih.AvgTimePerFrame;
    }
}

} // namespace

VideoDecoderFilter::VideoDecoderFilter(const Guid &classId, std::string name, const AVCodec &codec)
    : DecoderFilter(classId, std::move(name), codec), pool_(8)
{
}

VideoDecoderFilter::VideoDecoderFilter(const Guid &classId, std::string name, CodecChoice choose)
    : DecoderFilter(classId, std::move(name), std::move(choose)), pool_(8)
{
}

VideoDecoderFilter::~VideoDecoderFilter()
{
    sws_freeContext(scaler_);
}

std::vector<MediaType> VideoDecoderFilter::RgbTypes(int width, int height, uint32_t aspectX, uint32_t aspectY,
                                                    REFERENCE_TIME frameDuration)
{
    BITMAPINFOHEADER bmi;
    bmi.biWidth = width;
    bmi.biHeight = -height;
    bmi.biBitCount = 32;
    bmi.biSizeImage = uint32_t(width) * uint32_t(height) * 4;
    const RECT rect{0, 0, width, height};
    MediaType type;
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB32;
    type.bFixedSizeSamples = true;
    type.lSampleSize = bmi.biSizeImage;

    VIDEOINFOHEADER2 vih2;
    vih2.rcSource = vih2.rcTarget = rect;
    vih2.AvgTimePerFrame = frameDuration;
    vih2.dwPictAspectRatioX = aspectX ? aspectX : uint32_t(width);
    vih2.dwPictAspectRatioY = aspectY ? aspectY : uint32_t(height);
    vih2.bmiHeader = bmi;
    MediaType withAspect = type;
    withAspect.SetFormat(FORMAT_VideoInfo2, vih2);

    VIDEOINFOHEADER vih;
    vih.rcSource = vih.rcTarget = rect;
    vih.AvgTimePerFrame = frameDuration;
    vih.bmiHeader = bmi;
    type.SetFormat(FORMAT_VideoInfo, vih);
    return {withAspect, type};
}

std::vector<MediaType> VideoDecoderFilter::OutputTypes(const AVCodecParameters &input) const
{
    MediaType inputType;
    uint32_t aspectX = 0, aspectY = 0;
    REFERENCE_TIME frameDuration = 0;
    if (Input()->ConnectionMediaType(inputType) == S_OK)
        ReadPicture(inputType, aspectX, aspectY, frameDuration);
    if (input.width <= 0 || input.height <= 0)
        return {};
    return RgbTypes(input.width, input.height, aspectX, aspectY, frameDuration);
}

HRESULT VideoDecoderFilter::DeliverFrame(const AVFrame &frame, REFERENCE_TIME start)
{
    const SamplePtr sample = Picture(frame, start == NoTime ? next_ : start, width_, height_);
    if (!sample)
        return S_OK; // a picture that cannot be converted is dropped
    next_ = sample->Stop();
    width_ = frame.width;
    height_ = frame.height;
    return Output()->Deliver(sample);
}

SamplePtr VideoDecoderFilter::Picture(const AVFrame &frame, REFERENCE_TIME start, int lastWidth,
                                      int lastHeight)
{
    const int width = frame.width, height = frame.height;
    const int stride = width * 4;
    SamplePtr sample;
    {
        std::lock_guard lock(scalerMutex_);
        if (!PrepareScaler(width, height, frame.format))
            return nullptr;
        sample = pool_.Get(size_t(stride) * size_t(height));
        uint8_t *planes[4] = {sample->Data(), nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        sws_scale(scaler_, frame.data, frame.linesize, 0, height, planes, strides);
    }
    sample->SetActualLength(size_t(stride) * size_t(height));

    MediaType connected;
    Output()->ConnectionMediaType(connected);
    uint32_t aspectX = 0, aspectY = 0;
    REFERENCE_TIME typeDuration = 0;
    ReadPicture(connected, aspectX, aspectY, typeDuration);
    const REFERENCE_TIME duration = frame.pkt_duration > 0 ? frame.pkt_duration : typeDuration;
    sample->SetTime(start, start + std::max<REFERENCE_TIME>(duration, 1));
    sample->SetSyncPoint(true);

    // A picture of another size than the connection's carries its own type.
    BITMAPINFOHEADER expected;
    const int connectedWidth = ReadBitmapHeader(connected, expected) ? expected.biWidth : 0;
    const int connectedHeight = ReadBitmapHeader(connected, expected) ? -expected.biHeight : 0;
    if (width != (lastWidth ? lastWidth : connectedWidth) ||
        height != (lastHeight ? lastHeight : connectedHeight))
        sample->SetMediaType(
            RgbTypes(width, height, 0, 0, typeDuration)[connected.formattype == FORMAT_VideoInfo]);
    return sample;
}

HRESULT VideoDecoderFilter::ShowCached(REFERENCE_TIME mediaTime)
{
    AVFrame *frame = av_frame_alloc();
    REFERENCE_TIME pictureTime = 0;
    HRESULT hr = S_FALSE;
    if (frame && cache_.Find(mediaTime, *frame, pictureTime))
        // As the first picture after a seek: converted as if nothing came before it.
        if (const SamplePtr sample = Picture(*frame, pictureTime - Input()->SegmentStart(), 0, 0))
            hr = Output()->DeliverStill(sample);
    av_frame_free(&frame);
    return hr == S_OK ? S_OK : S_FALSE;
}

void VideoDecoderFilter::SetPictureMemory(size_t bytes, int reservedPictures)
{
    const size_t converted = PictureArea() * 4;
    cache_.SetBudget(bytes > converted ? bytes - converted : 0, InFlightPictures + reservedPictures);
}

size_t VideoDecoderFilter::PictureArea() const
{
    return size_t(std::max(InputParameters().width, 0)) * size_t(std::max(InputParameters().height, 0));
}

size_t VideoDecoderFilter::DecodedPictureBytes() const
{
    if (const size_t kept = cache_.LastPictureBytes())
        return kept;
    return PictureArea() * 3 / 2;
}

int64_t VideoDecoderFilter::CachedPicturesFit() const
{
    const size_t picture = DecodedPictureBytes();
    return picture ? int64_t(cache_.Room(picture) / picture) : 0;
}

void VideoDecoderFilter::KeepPicture(const AVFrame &frame, REFERENCE_TIME mediaTime, REFERENCE_TIME firstFrom)
{
    if (frame.pict_type != AV_PICTURE_TYPE_I && frame.pict_type != AV_PICTURE_TYPE_NONE)
        predicted_ = true;
    if (predicted_)
        cache_.Put(mediaTime, firstFrom, frame);
}

HRESULT VideoDecoderFilter::OnInactive()
{
    const HRESULT hr = DecoderFilter::OnInactive();
    cache_.Clear();
    predicted_ = false;
    width_ = height_ = 0;
    return hr;
}

// A converter for pictures of this size and format, using as many threads as the decoder.
bool VideoDecoderFilter::PrepareScaler(int width, int height, int format)
{
    if (scaler_ && width == scalerWidth_ && height == scalerHeight_ && format == scalerFormat_)
        return true;
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    if (width <= 0 || height <= 0 || format < 0)
        return false;
    SwsContext *made = sws_alloc_context();
    const int threads = ThreadCount() > 0 ? ThreadCount() : av_cpu_count();
    const bool set =
        made && av_opt_set_int(made, "srcw", width, 0) >= 0 && av_opt_set_int(made, "srch", height, 0) >= 0 &&
        av_opt_set_int(made, "src_format", format, 0) >= 0 && av_opt_set_int(made, "dstw", width, 0) >= 0 &&
        av_opt_set_int(made, "dsth", height, 0) >= 0 &&
        av_opt_set_int(made, "dst_format", AV_PIX_FMT_BGRA, 0) >= 0 &&
        av_opt_set_int(made, "sws_flags", SWS_BICUBIC, 0) >= 0 &&
        av_opt_set_int(made, "threads", threads, 0) >= 0;
    if (!set || sws_init_context(made, nullptr, nullptr) < 0) {
        sws_freeContext(made);
        return false;
    }
    scaler_ = made;
    scalerWidth_ = width;
    scalerHeight_ = height;
    scalerFormat_ = format;
    return true;
}

void VideoDecoderFilter::ResetConversion()
{
    next_ = 0;
}
