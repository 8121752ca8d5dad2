#include "VideoDecoderFilter.h"

#include "MediaGuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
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

// The chain that brings an HDR picture (PQ or HLG) to SDR BT.709: to linear light at 100 nits,
// BT.709 primaries, the Möbius curve (which keeps what lies within SDR's range nearly as it is and
// compresses only the highlights above it) without desaturation, back to BT.709's transfer in
// RGB, where 10- and 12-bit pictures lose their depth only once. Empty for an SDR picture.
std::string ToneMappingChain(const AVFrame &frame)
{
    if (frame.color_trc != AVCOL_TRC_SMPTE2084 && frame.color_trc != AVCOL_TRC_ARIB_STD_B67)
        return {};
    return "zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,tonemap=tonemap=mobius:desat=0,"
           "zscale=t=bt709,format=gbrp";
}

// `first` then `second`, libavfilter chains either of which may be empty.
std::string Joined(const std::string &first, const std::string &second)
{
    return first.empty() || second.empty() ? first + second : first + "," + second;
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
    av_frame_free(&shown_);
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

// The input's type gives the upright picture's aspect; its sides are the stored picture's, swapped
// when the picture is turned by a quarter.
std::vector<MediaType> VideoDecoderFilter::OutputTypes(const AVCodecParameters &input) const
{
    MediaType inputType;
    uint32_t aspectX = 0, aspectY = 0;
    REFERENCE_TIME frameDuration = 0;
    if (Input()->ConnectionMediaType(inputType) == S_OK)
        ReadPicture(inputType, aspectX, aspectY, frameDuration);
    if (input.width <= 0 || input.height <= 0)
        return {};
    if (UpstreamOrientation().SwapsSides())
        return RgbTypes(input.height, input.width, aspectX, aspectY, frameDuration);
    return RgbTypes(input.width, input.height, aspectX, aspectY, frameDuration);
}

PictureOrientation VideoDecoderFilter::UpstreamOrientation() const
{
    const auto *upstream = dynamic_cast<const OutputPin *>(Input()->ConnectedTo());
    return upstream ? upstream->Orientation() : PictureOrientation{};
}

HRESULT VideoDecoderFilter::OnActive()
{
    orientation_ = UpstreamOrientation();
    return DecoderFilter::OnActive();
}

HRESULT VideoDecoderFilter::DeliverFrame(const AVFrame &frame, REFERENCE_TIME start)
{
    const SamplePtr sample = Picture(frame, start == NoTime ? next_ : start, width_, height_);
    if (!sample)
        return S_OK; // a picture that cannot be converted is dropped
    next_ = sample->Stop();
    const bool swapped = orientation_.SwapsSides();
    width_ = swapped ? frame.height : frame.width;
    height_ = swapped ? frame.width : frame.height;
    return Output()->Deliver(sample);
}

// Under scalerMutex_: the decoded picture as it is shown, tone-mapped and turned upright; nullptr
// when it cannot be.
const AVFrame *VideoDecoderFilter::Shown(const AVFrame &decoded)
{
    const std::string chain =
        Joined(toneMapping_ ? ToneMappingChain(decoded) : std::string(), orientation_.FilterChain());
    if (chain.empty())
        return &decoded;
    if (!shown_ && !(shown_ = av_frame_alloc()))
        return nullptr;
    return filters_.Run(chain, decoded, *shown_) ? shown_ : nullptr;
}

SamplePtr VideoDecoderFilter::Picture(const AVFrame &decoded, REFERENCE_TIME start, int lastWidth,
                                      int lastHeight)
{
    int width = 0, height = 0;
    SamplePtr sample;
    {
        std::lock_guard lock(scalerMutex_);
        const AVFrame *frame = Shown(decoded);
        if (!frame || !PrepareScaler(*frame))
            return nullptr;
        width = frame->width;
        height = frame->height;
        const int stride = width * 4;
        sample = pool_.Get(size_t(stride) * size_t(height));
        uint8_t *planes[4] = {sample->Data(), nullptr, nullptr, nullptr};
        const int strides[4] = {stride, 0, 0, 0};
        sws_scale(scaler_, frame->data, frame->linesize, 0, height, planes, strides);
        av_frame_unref(shown_);
    }
    sample->SetActualLength(size_t(width) * 4 * size_t(height));

    MediaType connected;
    Output()->ConnectionMediaType(connected);
    uint32_t aspectX = 0, aspectY = 0;
    REFERENCE_TIME typeDuration = 0;
    ReadPicture(connected, aspectX, aspectY, typeDuration);
    const REFERENCE_TIME duration = decoded.pkt_duration > 0 ? decoded.pkt_duration : typeDuration;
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
    {
        std::lock_guard lock(scalerMutex_);
        filters_.Reset();
    }
    cache_.Clear();
    predicted_ = false;
    width_ = height_ = 0;
    return hr;
}

// A converter for pictures of this size, format, colour matrix and range, using as many threads as
// the decoder. Each source keeps its own matrix (BT.601 when it names none, as FFmpeg takes it)
// and range; pictures whose chroma is not halved across are converted at full chroma width.
// libswscale's fast converters to RGB leave the last pixels of rows whose width is not a multiple
// of 16 unconverted, or write past the end of the picture (180 and 360-pixel portrait rows); its
// accurate ones do neither.
bool VideoDecoderFilter::PrepareScaler(const AVFrame &frame)
{
    const ScalerKey key{frame.width, frame.height, frame.format, frame.colorspace, frame.color_range};
    if (scaler_ && key == scalerKey_)
        return true;
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    const AVPixFmtDescriptor *format = av_pix_fmt_desc_get(AVPixelFormat(frame.format));
    if (frame.width <= 0 || frame.height <= 0 || !format)
        return false;
    SwsContext *made = sws_alloc_context();
    const int threads = ThreadCount() > 0 ? ThreadCount() : av_cpu_count();
    int64_t flags = SWS_BICUBIC;
    if (format->log2_chroma_w == 0)
        flags |= SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;
    if (frame.width % 16 != 0)
        flags |= SWS_ACCURATE_RND;
    const bool set =
        made && av_opt_set_int(made, "srcw", frame.width, 0) >= 0 &&
        av_opt_set_int(made, "srch", frame.height, 0) >= 0 &&
        av_opt_set_int(made, "src_format", frame.format, 0) >= 0 && av_opt_set_int(made, "dstw", frame.width, 0) >= 0 &&
        av_opt_set_int(made, "dsth", frame.height, 0) >= 0 &&
        av_opt_set_int(made, "dst_format", AV_PIX_FMT_BGRA, 0) >= 0 && av_opt_set_int(made, "sws_flags", flags, 0) >= 0 &&
        av_opt_set_int(made, "threads", threads, 0) >= 0;
    if (!set || sws_init_context(made, nullptr, nullptr) < 0) {
        sws_freeContext(made);
        return false;
    }
    SetColourDetails(*made, frame);
    scaler_ = made;
    scalerKey_ = key;
    return true;
}

// The source's matrix and range, kept by libswscale when the picture is in RGB already.
void VideoDecoderFilter::SetColourDetails(SwsContext &scaler, const AVFrame &frame)
{
    int *inverse = nullptr, *table = nullptr;
    int sourceFull = 0, destinationFull = 0, brightness = 0, contrast = 0, saturation = 0;
    if (sws_getColorspaceDetails(&scaler, &inverse, &sourceFull, &table, &destinationFull, &brightness, &contrast,
                                 &saturation) < 0)
        return;
    // A JPEG-style format (yuvj420p) is full range whatever the picture says.
    sourceFull = sourceFull || frame.color_range == AVCOL_RANGE_JPEG;
    sws_setColorspaceDetails(&scaler, sws_getCoefficients(frame.colorspace), sourceFull, table, destinationFull,
                             brightness, contrast, saturation);
}

void VideoDecoderFilter::ResetConversion()
{
    next_ = 0;
}
