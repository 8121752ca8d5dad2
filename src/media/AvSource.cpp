#include "media/AvSource.h"

#include "media/DVDevice.h"
#include "media/GrapheMan.h"

#include <algorithm>
#include <exception>

TavSource::TavSource(TMediaDevice &device, int number)
    : TGraphChunk(device.Name(), &device, number), notifier_(std::make_shared<TNotifier>())
{
}

TavSource::TavSource(QString name) : TGraphChunk(std::move(name), nullptr, 1) {}

void TavSource::Enlist(TGrapheMan &manager)
{
    std::vector<TavSource *> &sources = ConnectedSources(manager);
    if (std::find(sources.begin(), sources.end(), this) == sources.end())
        sources.push_back(this);
}

void TavSource::Unlist(TGrapheMan &manager)
{
    std::erase(ConnectedSources(manager), this);
}

HRESULT TavSource::ConnectTo(TGrapheMan &manager, HWND window)
{
    if (Manager() == &manager)
        return S_OK;
    if (!Device() || !notifier_)
        return VFW_E_NOT_CONNECTED;
    SetManager(&manager);
    Enlist(manager);
    HRESULT hr = E_FAIL;
    try {
        hr = Attach(manager, window);
    } catch (const std::exception &) {
        hr = E_FAIL;
    }
    // A connection that failed on the way leaves nothing marked: the next one starts afresh
    // instead of finding the source connected without a stream.
    if (FAILED(hr))
        DisconnectFrom();
    return hr;
}

HRESULT TavSource::Attach(TGrapheMan &manager, HWND window)
{
    TMediaDevice &device = *Device();
    Graph *graph = manager.GraphBuilder;
    if (!graph)
        return E_UNEXPECTED;
    HRESULT hr = device.ConnectWithParents(manager);
    if (FAILED(hr))
        return hr;
    notifier_->ResetNotifier();
    Pin *pin = device.OutputFilter() ? device.FindOutputPin(MajorType(), Number() - 1) : nullptr;
    if (!pin)
        return VFW_E_NOT_FOUND;
    auto *dv = dynamic_cast<TDVDevice *>(&device);
    streamNotifier_ = dv ? dv->DVNotifier() : notifier_.get();
    StartNotifying(*streamNotifier_, window, dv != nullptr);
    // Direct when the notifier takes the stream as it is, which it does for any type.
    hr = graph->AddFilter(notifier_, NotifierName());
    if (SUCCEEDED(hr))
        hr = manager.CaptureBuilder->RenderStream(*pin, notifier_.get());
    if (FAILED(hr))
        return hr;
    streamTypes_ = notifier_->AcceptedTypes();
    StreamConnected(*pin);
    return S_OK;
}

bool TavSource::DisconnectFrom()
{
    TGrapheMan *manager = Manager();
    TMediaDevice *device = Device();
    if (!manager || !device)
        return false;
    Unlist(*manager);
    // The stream notifier of a DV device outlives this connection: it must stop reporting too.
    StopNotifying(*notifier_);
    if (streamNotifier_ && streamNotifier_ != notifier_.get())
        StopNotifying(*streamNotifier_);
    const bool removed = RemoveNotifier();
    if (!device->DeviceInUse())
        device->DisconnectWithParents();
    SetManager(nullptr);
    return removed;
}

bool TavSource::RemoveNotifier()
{
    Graph *graph = Manager()->GraphBuilder;
    return !graph || !graph->Find(*notifier_) || SUCCEEDED(graph->RemoveFilter(*notifier_));
}
