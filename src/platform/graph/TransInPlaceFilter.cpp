/*
 * Implements a filter with one input and one output pin. Each sample and still goes through
 * Transform, which changes it in place, and the same sample object is then delivered downstream.
 * The input pin forwards flushes, segments and end of stream to the output's Deliver calls. The
 * output pin lists the media types GetMediaType gives and checks them with CheckTransform against
 * the input's connection type. It also reports the upstream pin's codec parameters, trial packet
 * and orientation. Type checks and connection steps on both pins go through the filter's
 * CheckInputType, SetMediaType and CompleteConnect, with the pin direction given. OnActive and
 * OnInactive hand off to StartStreaming and StopStreaming.
 */
#include "TransInPlaceFilter.h"

// The input pin: checks types with the filter and passes everything through it downstream.
class TransInPlaceFilter::In : public InputPin
{
  public:
    explicit In(TransInPlaceFilter &filter) : InputPin(filter, "Input"), filter_(filter) {}

    HRESULT CheckMediaType(const MediaType &type) const override { return filter_.CheckInputType(type); }

    HRESULT Receive(const SamplePtr &sample) override
    {
        if (IsFlushing() || filter_.State() == State_Stopped)
            return S_FALSE;
        const HRESULT hr = filter_.Transform(*sample);
        // When Transform returns S_FALSE, the sample is dropped but upstream sees S_OK and goes on
        // sending. A failure code is passed back up.
        if (hr != S_OK)
            return FAILED(hr) ? hr : S_OK;
        const HRESULT delivered = filter_.output_->Deliver(sample);
        // An output with nothing connected counts as delivered, so an unused branch does not stop
        // the upstream stream.
        return delivered == VFW_E_NOT_CONNECTED ? S_OK : delivered;
    }

    // A still is looked at like any sample, and dropped where a sample would be.
    HRESULT ReceiveStill(const SamplePtr &sample) override
    {
        if (IsFlushing() || filter_.State() == State_Stopped)
            return S_FALSE;
        const HRESULT hr = filter_.Transform(*sample);
        // Unlike Receive, a still that Transform declines is reported as not taken (S_FALSE).
        if (hr != S_OK)
            return FAILED(hr) ? hr : S_FALSE;
        return filter_.output_->DeliverStill(sample);
    }

    HRESULT BeginFlush() override
    {
        InputPin::BeginFlush();
        // The base call comes first, so Receive sees IsFlushing() and refuses samples before the
        // flush goes downstream.
        return filter_.output_->DeliverBeginFlush();
    }

    HRESULT EndFlush() override
    {
        InputPin::EndFlush();
        return filter_.output_->DeliverEndFlush();
    }

    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override
    {
        InputPin::NewSegment(start, stop, rate);
        // The filter sees the segment before the downstream pin does.
        filter_.NewSegment(start, stop, rate);
        return filter_.output_->DeliverNewSegment(start, stop, rate);
    }

    HRESULT EndOfStream() override { return filter_.output_->DeliverEndOfStream(); }

  protected:
    HRESULT SetMediaType(const MediaType &type) override { return filter_.SetMediaType(PINDIR_INPUT, type); }
    HRESULT CompleteConnect(Pin &peer) override { return filter_.CompleteConnect(PINDIR_INPUT, peer); }

  private:
    TransInPlaceFilter &filter_;
};

// The output pin: offers the input's type, only once the input is connected.
class TransInPlaceFilter::Out : public OutputPin
{
  public:
    explicit Out(TransInPlaceFilter &filter) : OutputPin(filter, "Output"), filter_(filter) {}

    std::vector<MediaType> MediaTypes() const override
    {
        std::vector<MediaType> types;
        MediaType type;
        // Asks for positions 0, 1, 2 and so on until the answer is not S_OK. With the default
        // GetMediaType this gives the input's type, or an empty list while the input is
        // unconnected.
        for (int i = 0; filter_.GetMediaType(i, type) == S_OK; ++i)
            types.push_back(type);
        return types;
    }

    HRESULT CheckMediaType(const MediaType &type) const override
    {
        MediaType input;
        // No output type can be checked until the input has a type to compare it with.
        if (filter_.input_->ConnectionMediaType(input) != S_OK)
            return VFW_E_NOT_CONNECTED;
        return filter_.CheckTransform(input, type);
    }

    // A source pin upstream may carry codec parameters, a trial packet and an orientation; they
    // pass through unchanged.
    const AVCodecParameters *CodecParameters() const override
    {
        const OutputPin *upstream = Upstream();
        return upstream ? upstream->CodecParameters() : nullptr;
    }
    const AVPacket *TrialPacket() override
    {
        OutputPin *upstream = Upstream();
        return upstream ? upstream->TrialPacket() : nullptr;
    }
    PictureOrientation Orientation() const override
    {
        const OutputPin *upstream = Upstream();
        return upstream ? upstream->Orientation() : PictureOrientation{};
    }

  protected:
    HRESULT SetMediaType(const MediaType &type) override { return filter_.SetMediaType(PINDIR_OUTPUT, type); }
    HRESULT CompleteConnect(Pin &peer) override { return filter_.CompleteConnect(PINDIR_OUTPUT, peer); }

  private:
    // Null when the input is unconnected or its peer is not an OutputPin, and the three
    // pass-throughs above then give their empty values.
    OutputPin *Upstream() const { return dynamic_cast<OutputPin *>(filter_.input_->ConnectedTo()); }

    TransInPlaceFilter &filter_;
};

TransInPlaceFilter::TransInPlaceFilter(const Guid &classId, std::string name)
    : Filter(classId, std::move(name)), input_(AddPin<In>(*this)), output_(AddPin<Out>(*this))
{
}

HRESULT TransInPlaceFilter::CheckTransform(const MediaType &input, const MediaType &output)
{
    // By default the output type must equal the input type exactly.
    return input == output ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TransInPlaceFilter::GetMediaType(int position, MediaType &type)
{
    if (!input_->IsConnected())
        return VFW_E_NOT_CONNECTED;
    // Position 0 is the only one offered: at position 1 the list ends.
    if (position > 0)
        return VFW_S_NO_MORE_ITEMS;
    return input_->ConnectionMediaType(type);
}

HRESULT TransInPlaceFilter::OnActive()
{
    return StartStreaming();
}

HRESULT TransInPlaceFilter::OnInactive()
{
    return StopStreaming();
}
