/*
 * Connects a DV device into its manager's graph. Behind the parent's interleaved output pin it
 * adds and links the DV notifier, then the splitter, and makes the splitter the device's output
 * filter. A failed connection undoes itself through Disconnect. The NoDV placeholder has no
 * parent, so Connect refuses it.
 */
#include "media/DVDevice.h"

#include "platform/graph/DvSplitter.h"

TDVDevice::TDVDevice(TMediaDevice &parent, int number)
    : TMediaDevice(parent.Name(), &parent, number), dvNotifier_(std::make_shared<TNotifier>())
{
    ClassRegistry::Default().CreateInstance(CLSID_DVSplitter, dvSplitter_);
    Probe();
}

TDVDevice::TDVDevice() : TMediaDevice(NoDVName, nullptr, 1) {}

TDVDevice &TDVDevice::NoDV()
{
    static TDVDevice noDV;
    return noDV;
}

HRESULT TDVDevice::Connect()
{
    Graph *graph = ManagerGraph();
    // Number is 1-based and the pin index 0-based: the second DV device asks for index 1.
    Pin *interleaved = Parent() ? Parent()->FindOutputPin(MEDIATYPE_Interleaved, Number() - 1) : nullptr;
    if (!graph || !interleaved || !dvSplitter_ || !dvNotifier_)
        return E_UNEXPECTED;
    if (const HRESULT hr = AddFilters(*graph, *interleaved); FAILED(hr)) {
        Disconnect();
        return hr;
    }
    SetOutputFilter(dvSplitter_);
    dvNotifier_->ResetNotifier();
    return S_OK;
}

// The DV notifier, then the splitter, behind the interleaved pin; the first failing step's result.
HRESULT TDVDevice::AddFilters(Graph &graph, Pin &interleaved)
{
    Pin *splitterInput = FirstPin(*dvSplitter_, PINDIR_INPUT);
    if (!splitterInput)
        return VFW_E_NOT_FOUND;
    HRESULT hr = graph.AddFilter(dvNotifier_, "DV Notifier");
    if (SUCCEEDED(hr))
        hr = graph.AddFilter(dvSplitter_, "DV Splitter");
    if (SUCCEEDED(hr))
        hr = graph.Connect(interleaved, *dvNotifier_->Input());
    if (SUCCEEDED(hr))
        hr = graph.Connect(*dvNotifier_->Output(), *splitterInput);
    return hr;
}

bool TDVDevice::Disconnect()
{
    // Both removals run before the results are combined, so a failed first removal does not leave
    // the other filter in the graph.
    const bool notifierOut = RemoveFromGraph(dvNotifier_);
    const bool splitterOut = RemoveFromGraph(dvSplitter_);
    SetOutputFilter(nullptr);
    return notifierOut && splitterOut;
}
