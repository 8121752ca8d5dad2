/*
 * Connects an output pin to an input pin of another filter by agreeing on a media type, then
 * passes samples and stream events straight to that input pin. Connect turns down pins that are
 * already connected or belong to the same filter. A complete type is tried on its own; otherwise
 * this pin's types, then the peer's, are tried in turn against the pattern. TryConnect links both
 * pins before their hooks run and unlinks both if any hook fails. Each Deliver method calls the
 * peer on the calling thread.
 */
#include "OutputPin.h"

#include "Filter.h"

OutputPin::OutputPin(Filter &owner, std::string name) : Pin(owner, std::move(name), PINDIR_OUTPUT) {}

InputPin *OutputPin::Peer() const
{
    return static_cast<InputPin *>(ConnectedTo());
}

HRESULT OutputPin::Connect(InputPin &to, const MediaType *type)
{
    if (IsConnected() || to.IsConnected())
        return VFW_E_ALREADY_CONNECTED;
    // A filter is never connected to itself.
    if (&to.Owner() == &Owner())
        return VFW_E_CANNOT_CONNECT;
    // A complete type is the only one tried, and any failure is reported as
    // VFW_E_TYPE_NOT_ACCEPTED.
    if (type && IsCompleteMediaType(*type))
        return TryConnect(to, *type) == S_OK ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    // With no type given, a default MediaType is the pattern each candidate is matched against.
    const MediaType any;
    const MediaType &pattern = type ? *type : any;
    // This pin's types come before the peer's, and the first one both pins accept wins.
    for (const auto &candidates : {MediaTypes(), to.MediaTypes()})
        for (const MediaType &candidate : candidates)
            if (MediaTypeMatches(pattern, candidate) && TryConnect(to, candidate) == S_OK)
                return S_OK;
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

HRESULT OutputPin::TryConnect(InputPin &to, const MediaType &type)
{
    if (CheckMediaType(type) != S_OK || to.CheckMediaType(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    // Both pins are linked before the hooks run, so SetMediaType and CompleteConnect see a
    // connected pair.
    peer_ = &to;
    type_ = type;
    to.peer_ = this;
    to.type_ = type;
    // The input pin's hooks run before this pin's, and the first failure skips the rest.
    HRESULT hr = to.SetMediaType(type);
    if (SUCCEEDED(hr))
        hr = SetMediaType(type);
    if (SUCCEEDED(hr))
        hr = to.CompleteConnect(*this);
    if (SUCCEEDED(hr))
        hr = CompleteConnect(to);
    if (FAILED(hr)) {
        // Both sides are unlinked so that neither stays half connected, and the hook's own error
        // is returned.
        Unlink();
        to.Unlink();
        return hr;
    }
    return S_OK;
}

HRESULT OutputPin::Deliver(const SamplePtr &sample)
{
    InputPin *peer = Peer();
    return peer ? peer->Receive(sample) : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverBeginFlush()
{
    InputPin *peer = Peer();
    return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndFlush()
{
    InputPin *peer = Peer();
    return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate)
{
    InputPin *peer = Peer();
    return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverEndOfStream()
{
    InputPin *peer = Peer();
    return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT OutputPin::DeliverStill(const SamplePtr &sample)
{
    InputPin *peer = Peer();
    return peer ? peer->ReceiveStill(sample) : VFW_E_NOT_CONNECTED;
}
