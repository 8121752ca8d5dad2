#include "DecoderFilter.h"

#include "CodecMediaType.h"
#include "StreamThread.h"

#include <QLoggingCategory>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/intreadwrite.h>
}

namespace
{
Q_LOGGING_CATEGORY(lcDecoder, "kestrin.graph.decoder")
}

class DecoderFilter::In : public InputPin
{
  public:
    explicit In(DecoderFilter &filter) : InputPin(filter, "In"), filter_(filter) {}

    HRESULT CheckMediaType(const MediaType &type) const override
    {
        return filter_.choose_(CodecMediaType::CodecId(type)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT Receive(const SamplePtr &sample) override { return filter_.Receive(sample); }
    HRESULT BeginFlush() override
    {
        InputPin::BeginFlush();
        return filter_.output_->DeliverBeginFlush();
    }
    HRESULT EndFlush() override
    {
        filter_.EndFlush();
        InputPin::EndFlush();
        return filter_.output_->DeliverEndFlush();
    }
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        InputPin::NewSegment(start, stop, rate);
        return filter_.output_->DeliverNewSegment(start, stop, rate);
    }
    HRESULT EndOfStream() override { return filter_.EndOfStream(); }

  protected:
    HRESULT CompleteConnect(Pin &peer) override
    {
        MediaType type;
        ConnectionMediaType(type);
        return filter_.SetInputType(type, peer);
    }
    void BreakConnect() override
    {
        if (filter_.output_->IsConnected())
            filter_.output_->Disconnect();
    }

  private:
    DecoderFilter &filter_;
};

class DecoderFilter::Out : public OutputPin
{
  public:
    explicit Out(DecoderFilter &filter) : OutputPin(filter, "Out"), filter_(filter) {}

    std::vector<MediaType> MediaTypes() const override
    {
        if (!filter_.input_->IsConnected())
            return {};
        return filter_.OutputTypes(*filter_.parameters_);
    }
    HRESULT CheckMediaType(const MediaType &type) const override
    {
        for (const MediaType &offered : MediaTypes())
            if (offered == type)
                return S_OK;
        return VFW_E_TYPE_NOT_ACCEPTED;
    }

  private:
    DecoderFilter &filter_;
};

DecoderFilter::DecoderFilter(const Guid &classId, std::string name, const AVCodec &codec)
    : DecoderFilter(classId, std::move(name), [&codec](int id) { return id == codec.id ? &codec : nullptr; })
{
    codec_ = &codec;
}

DecoderFilter::DecoderFilter(const Guid &classId, std::string name, CodecChoice choose)
    : Filter(classId, std::move(name)), choose_(std::move(choose)), codec_(nullptr),
      input_(AddPin<In>(*this)), output_(AddPin<Out>(*this)), parameters_(avcodec_parameters_alloc())
{
}

DecoderFilter::~DecoderFilter()
{
    CloseCodec();
    avcodec_parameters_free(&parameters_);
}

HRESULT DecoderFilter::SetInputType(const MediaType &type, Pin &peer)
{
    auto *upstream = dynamic_cast<OutputPin *>(&peer);
    const AVCodecParameters *given = upstream ? upstream->CodecParameters() : nullptr;
    if (!parameters_)
        return E_OUTOFMEMORY;
    const AVCodec *chosen = choose_(CodecMediaType::CodecId(type));
    if (!chosen)
        return VFW_E_TYPE_NOT_ACCEPTED;
    codec_ = chosen;
    if (given && given->codec_id == codec_->id) {
        if (avcodec_parameters_copy(parameters_, given) < 0)
            return E_OUTOFMEMORY;
    } else if (!CodecMediaType::ToParameters(type, *parameters_)) {
        return VFW_E_TYPE_NOT_ACCEPTED;
    }
    return TryCodec(upstream ? upstream->TrialPacket() : nullptr);
}

// Opens the codec on the input's parameters and decodes `trial`, when given, to its end. A
// decoder that cannot open, or that fails on the stream's first key frame for another reason
// than damaged data (one that needs hardware the machine lacks says "not implemented"), refuses
// the connection, so the graph takes the next decoder of the codec.
HRESULT DecoderFilter::TryCodec(const AVPacket *trial) const
{
    AVCodecContext *context = avcodec_alloc_context3(codec_);
    AVFrame *frame = av_frame_alloc();
    if (!context || !frame || avcodec_parameters_to_context(context, parameters_) < 0) {
        avcodec_free_context(&context);
        av_frame_free(&frame);
        return E_OUTOFMEMORY;
    }
    context->thread_count = 1;
    int result = avcodec_open2(context, codec_, nullptr);
    if (result >= 0 && trial) {
        result = avcodec_send_packet(context, trial);
        if (result >= 0)
            result = avcodec_send_packet(context, nullptr);
        while (result >= 0)
            result = avcodec_receive_frame(context, frame);
        if (result == AVERROR_EOF || result == AVERROR_INVALIDDATA)
            result = 0;
    }
    avcodec_free_context(&context);
    av_frame_free(&frame);
    if (result >= 0)
        return S_OK;
    char reason[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(result, reason, sizeof reason);
    qCInfo(lcDecoder, "%s does not decode this stream: %s", Name().c_str(), reason);
    return VFW_E_UNSUPPORTED_STREAM;
}

HRESULT DecoderFilter::OnActive()
{
    if (!input_->IsConnected())
        return S_OK;
    std::lock_guard lock(streamMutex_);
    ResetBarrenCount();
    context_ = avcodec_alloc_context3(codec_);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!context_ || !frame_ || !packet_ || avcodec_parameters_to_context(context_, parameters_) < 0) {
        CloseCodec();
        return E_OUTOFMEMORY;
    }
    lastOut_ = leftOutBefore_ = latestPicture_ = NoTime;
    context_->pkt_timebase = AVRational{1, 10'000'000};
    context_->thread_count = threadCount_;
    context_->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(context_, codec_, nullptr) < 0) {
        CloseCodec();
        return VFW_E_UNSUPPORTED_STREAM;
    }
    return S_OK;
}

HRESULT DecoderFilter::OnInactive()
{
    // The streaming thread may be inside the codec, or blocked sending a message to a window of
    // this thread further down; wait for it while delivering such messages. A codec that never
    // returns is left to it, open.
    std::unique_lock lock(streamMutex_, std::defer_lock);
    if (!StreamThread::WaitWithinLimit([&] { return lock.try_lock(); }, *this, "the decoding thread"))
        return S_OK;
    CloseCodec();
    ResetConversion();
    return S_OK;
}

void DecoderFilter::CloseCodec()
{
    avcodec_free_context(&context_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

HRESULT DecoderFilter::Receive(const SamplePtr &sample)
{
    std::lock_guard lock(streamMutex_);
    if (input_->IsFlushing() || State() == State_Stopped || !context_ || gaveUp_)
        return S_FALSE;
    av_packet_unref(packet_);
    ShareSample(sample);
    packet_->pts = sample->HasTime() ? sample->Start() : AV_NOPTS_VALUE;
    packet_->flags = sample->IsSyncPoint() ? AV_PKT_FLAG_KEY : 0;
    context_->skip_frame =
        DecodesInFull(sample->HasTime() ? sample->Start() : NoTime) ? AVDISCARD_DEFAULT : AVDISCARD_NONREF;
    if (sample->DiscardAtStart() || sample->DiscardAtEnd())
        if (uint8_t *skip = av_packet_new_side_data(packet_, AV_PKT_DATA_SKIP_SAMPLES, 10)) {
            AV_WL32(skip, sample->DiscardAtStart());
            AV_WL32(skip + 4, sample->DiscardAtEnd());
        }
    const HRESULT hr = Decode(packet_);
    av_packet_unref(packet_);
    return hr == S_OK && !decodedAny_ ? CountBarrenPacket() : hr;
}

HRESULT DecoderFilter::CountBarrenPacket()
{
    if (++barrenPackets_ < GiveUpPackets)
        return S_OK;
    gaveUp_ = true;
    qCWarning(lcDecoder, "%s: %d packets in a row gave no frame; the stream ends here", Name().c_str(),
              barrenPackets_);
    return output_->DeliverEndOfStream();
}

void DecoderFilter::ResetBarrenCount()
{
    decodedAny_ = false;
    barrenPackets_ = 0;
    gaveUp_ = false;
}

// Points packet_ at the sample's data. When the buffer has the zeroed tail libavcodec reads past
// the end, the packet shares the sample (which stays alive while the codec holds the packet), so
// the codec takes it without a copy; otherwise libavcodec copies it.
void DecoderFilter::ShareSample(const SamplePtr &sample)
{
    packet_->data = sample->Data();
    packet_->size = int(sample->ActualLength());
    const uint8_t *tail = sample->Data() + sample->ActualLength();
    if (sample->Capacity() < sample->ActualLength() + AV_INPUT_BUFFER_PADDING_SIZE ||
        std::any_of(tail, tail + AV_INPUT_BUFFER_PADDING_SIZE, [](uint8_t b) { return b != 0; }))
        return;
    auto *owner = new SamplePtr(sample);
    packet_->buf = av_buffer_create(
        sample->Data(), int(sample->Capacity()),
        [](void *opaque, uint8_t *) { delete static_cast<SamplePtr *>(opaque); }, owner,
        AV_BUFFER_FLAG_READONLY);
    if (!packet_->buf)
        delete owner;
}

// Streaming thread: whether `start` (in the segment) lies before the time a seek goes to.
bool DecoderFilter::PassedOver(REFERENCE_TIME start) const
{
    return input_->SegmentStart() + start < skipBefore_;
}

// Streaming thread: whether the packet at `start` (in the segment, NoTime for none) is decoded in
// full, or only when other pictures refer to it: before a seek's target, unless it is kept.
bool DecoderFilter::DecodesInFull(REFERENCE_TIME start)
{
    const REFERENCE_TIME before = std::min<REFERENCE_TIME>(skipBefore_, keepFrom_);
    if (start == NoTime || input_->SegmentStart() + start >= before)
        return true;
    leftOutBefore_ = std::max(leftOutBefore_, before);
    return false;
}

// Streaming thread: hands a decoded picture to KeepPicture() when it is to be kept. Pictures come
// out in time order, and every packet from the time pictures were left out before is decoded, so
// no picture lies between the last one given and this one, nor between that time and this one
// when the last one given was left out: the first picture after a seek's pictures passed over is
// known to be the first from the seek's time on.
void DecoderFilter::OfferPicture(const AVFrame &frame, int64_t pts)
{
    if (pts == AV_NOPTS_VALUE) {
        lastOut_ = NoTime;
        return;
    }
    const REFERENCE_TIME mediaTime = input_->SegmentStart() + pts;
    if (mediaTime > latestPicture_)
        latestPicture_ = mediaTime;
    const REFERENCE_TIME previous = lastOut_;
    lastOut_ = mediaTime;
    if (mediaTime < keepFrom_ || State() == State_Running)
        return;
    REFERENCE_TIME firstFrom = mediaTime;
    if (previous != NoTime && previous < mediaTime)
        firstFrom = previous >= leftOutBefore_ ? previous + 1 : std::min(leftOutBefore_, mediaTime);
    KeepPicture(frame, mediaTime, firstFrom);
}

HRESULT DecoderFilter::Decode(const AVPacket *packet)
{
    const int sent = avcodec_send_packet(context_, packet);
    if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_EOF && packet)
        return S_OK; // a damaged packet: skipped
    for (;;) {
        const int got = avcodec_receive_frame(context_, frame_);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return S_OK;
        if (got < 0) {
            lastOut_ = NoTime;
            return S_OK; // a damaged picture: the next may decode
        }
        decodedAny_ = true;
        const int64_t pts = frame_->best_effort_timestamp;
        OfferPicture(*frame_, pts);
        // Pictures a seek passes over are not converted or delivered.
        if (pts != AV_NOPTS_VALUE && PassedOver(pts)) {
            av_frame_unref(frame_);
            continue;
        }
        const HRESULT hr = DeliverFrame(*frame_, pts == AV_NOPTS_VALUE ? NoTime : pts);
        av_frame_unref(frame_);
        if (hr != S_OK && hr != VFW_E_NOT_CONNECTED)
            return hr;
    }
}

HRESULT DecoderFilter::EndOfStream()
{
    {
        std::lock_guard lock(streamMutex_);
        if (gaveUp_)
            return S_OK; // already ended
        if (context_ && !input_->IsFlushing() && State() != State_Stopped) {
            Decode(nullptr);
            avcodec_flush_buffers(context_);
        }
    }
    return output_->DeliverEndOfStream();
}

void DecoderFilter::EndFlush()
{
    // A streaming thread that did not come back from the codec or further down keeps it: the
    // chain is then abandoned (Filter::Stuck), not waited for.
    std::unique_lock lock(streamMutex_, std::defer_lock);
    if (!StreamThread::WaitWithinLimit([&] { return lock.try_lock(); }, *this, "the decoding thread"))
        return;
    if (context_)
        avcodec_flush_buffers(context_);
    ResetBarrenCount();
    ResetConversion();
    lastOut_ = leftOutBefore_ = latestPicture_ = NoTime;
}
