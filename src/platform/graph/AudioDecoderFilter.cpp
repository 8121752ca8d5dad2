/*
 * Decodes audio frames into interleaved 16-bit or 32-bit float PCM in the channel count and rate
 * the output connection was made with. OutputTypes decides which of the two PCM types is offered
 * first. DeliverFrame converts each frame through one cached libswresample context, which it
 * rebuilds whenever a frame's sample format, rate or native layout mask differs from the ones it
 * was built for. It then timestamps the result, continuing from the previous frame when a frame
 * has no time. ResetConversion drops that context and sets the continuation time back to zero.
 */
#include "AudioDecoderFilter.h"

#include "MediaGuids.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace
{

// Builds a fixed-size-sample type where one sample is one frame of all channels: stereo float
// gives nBlockAlign 2*32/8 = 8, and at 48000 Hz nAvgBytesPerSec is 384000.
MediaType PcmType(int channels, int rate, bool isFloat)
{
    WAVEFORMATEX wfx;
    wfx.wFormatTag = isFloat ? WAVE_FORMAT_IEEE_FLOAT : WAVE_FORMAT_PCM;
    wfx.nChannels = uint16_t(channels);
    wfx.nSamplesPerSec = uint32_t(rate);
    wfx.wBitsPerSample = isFloat ? 32 : 16;
    wfx.nBlockAlign = uint16_t(channels * wfx.wBitsPerSample / 8);
    wfx.nAvgBytesPerSec = wfx.nSamplesPerSec * wfx.nBlockAlign;
    MediaType type;
    type.majortype = MEDIATYPE_Audio;
    type.subtype = isFloat ? MEDIASUBTYPE_IEEE_FLOAT : MEDIASUBTYPE_PCM;
    type.bFixedSizeSamples = true;
    type.lSampleSize = wfx.nBlockAlign;
    type.SetFormat(FORMAT_WaveFormatEx, wfx);
    return type;
}

// Planar formats are reduced to their packed form first, so S16P counts as S16; only U8 and S16
// stay integer, and S32, float, double and anything else become float.
bool DecodesToFloat(AVSampleFormat format)
{
    switch (av_get_packed_sample_fmt(format)) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
        return false;
    default:
        return true;
    }
}

} // namespace

AudioDecoderFilter::AudioDecoderFilter(const Guid &classId, std::string name, const AVCodec &codec)
    : DecoderFilter(classId, std::move(name), codec), pool_(32)
{
}

AudioDecoderFilter::AudioDecoderFilter(const Guid &classId, std::string name, CodecChoice choose)
    : DecoderFilter(classId, std::move(name), std::move(choose)), pool_(32)
{
}

AudioDecoderFilter::~AudioDecoderFilter()
{
    swr_free(&resampler_);
}

std::vector<MediaType> AudioDecoderFilter::OutputTypes(const AVCodecParameters &input) const
{
    // A stream with no channels or no rate offers no type at all.
    const int channels = input.ch_layout.nb_channels;
    if (channels <= 0 || input.sample_rate <= 0)
        return {};
    AVSampleFormat decoded = AVSampleFormat(input.format);
    // When the parameters leave the format unknown, the codec's first listed sample format is
    // used; if that is missing too, float is preferred.
    if (decoded == AV_SAMPLE_FMT_NONE && Codec()->sample_fmts)
        decoded = Codec()->sample_fmts[0];
    const bool isFloat = decoded == AV_SAMPLE_FMT_NONE || DecodesToFloat(decoded);
    // Both types are always offered, the preferred one first, so a peer that takes only the other
    // can still connect.
    return {PcmType(channels, input.sample_rate, isFloat), PcmType(channels, input.sample_rate, !isFloat)};
}

HRESULT AudioDecoderFilter::DeliverFrame(const AVFrame &frame, REFERENCE_TIME start)
{
    MediaType connected;
    WAVEFORMATEX wfx;
    // The connected type, not the frame, decides the output shape; without a readable format or
    // with zero channels nothing can be sized.
    if (Output()->ConnectionMediaType(connected) != S_OK || !connected.ReadFormat(wfx) || wfx.nChannels == 0)
        return VFW_E_NOT_CONNECTED;
    const bool isFloat = connected.subtype == MEDIASUBTYPE_IEEE_FLOAT;
    // Only a native-order layout has a mask to compare; any other order counts as 0, so two
    // different non-native layouts do not force a rebuild.
    const uint64_t layout = frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0;
    if (!resampler_ || frame.format != resamplerFormat_ || frame.sample_rate != resamplerRate_ ||
        layout != resamplerLayout_) {
        swr_free(&resampler_);
        AVChannelLayout out;
        av_channel_layout_default(&out, wfx.nChannels);
        AVChannelLayout in;
        // A frame layout that cannot be copied or is not valid is replaced by the default layout
        // for its channel count, with at least one channel.
        if (av_channel_layout_copy(&in, &frame.ch_layout) < 0 || !av_channel_layout_check(&in))
            av_channel_layout_default(&in, std::max(frame.ch_layout.nb_channels, 1));
        swr_alloc_set_opts2(&resampler_, &out, isFloat ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16,
                            int(wfx.nSamplesPerSec), &in, AVSampleFormat(frame.format), frame.sample_rate, 0,
                            nullptr);
        av_channel_layout_uninit(&in);
        av_channel_layout_uninit(&out);
        if (!resampler_ || swr_init(resampler_) < 0) {
            swr_free(&resampler_);
            return S_OK; // sound in a shape that cannot be converted is dropped
        }
        resamplerFormat_ = frame.format;
        resamplerRate_ = frame.sample_rate;
        resamplerLayout_ = layout;
    }
    // swr_get_out_samples sizes the buffer for this frame plus whatever the resampler still holds
    // from earlier frames.
    const int capacity = swr_get_out_samples(resampler_, frame.nb_samples);
    if (capacity <= 0)
        return S_OK;
    SamplePtr sample = pool_.Get(size_t(capacity) * wfx.nBlockAlign);
    uint8_t *out = sample->Data();
    const int got = swr_convert(resampler_, &out, capacity, const_cast<const uint8_t **>(frame.extended_data),
                                frame.nb_samples);
    if (got <= 0)
        return S_OK;
    sample->SetActualLength(size_t(got) * wfx.nBlockAlign);
    if (start == NoTime)
        start = next_;
    // The end time comes from the frames actually produced: 1024 frames at 48000 Hz add
    // 1024*10000000/48000 = 213333 units.
    next_ = start + av_rescale(got, 10'000'000, wfx.nSamplesPerSec);
    sample->SetTime(start, next_);
    sample->SetSyncPoint(true);
    return Output()->Deliver(sample);
}

void AudioDecoderFilter::ResetConversion()
{
    swr_free(&resampler_);
    // Frames that have no time after a reset are timed from zero.
    next_ = 0;
}
