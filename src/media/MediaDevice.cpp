/*
 * Connects a device into a graph through its parents, probes its output filter's pins to build
 * sub-devices and sources, and answers lookups over the resulting lists. ConnectWithParents
 * connects the parent chain before the device itself, since a sub-device's pins hang off its
 * parent's output filter. DisconnectWithParents climbs the same chain but stops at a parent still
 * in use. Probe borrows the parent's manager or makes a temporary one, and clears the manager
 * afterwards. The raw source lists point into objects owned by ownSources_ of this device or of a
 * sub-device.
 */
#include "media/MediaDevice.h"

#include "media/AudioSource.h"
#include "media/DVDevice.h"
#include "media/GrapheMan.h"
#include "media/StreamDevice.h"
#include "media/VideoSource.h"

#include <exception>

TMediaDevice::TMediaDevice(QString name, TMediaDevice *parent, int number)
    : TGraphChunk(std::move(name), parent, number)
{
}

TMediaDevice::~TMediaDevice()
{
    // Sub-devices first: their sources sit in this device's lists too.
    dvDevices_.clear();
    streamDevices_.clear();
    // The raw pointer lists are emptied before ownSources_ frees the sources they point to.
    videoSources_.clear();
    audioSources_.clear();
    ownSources_.clear();
}

TVideoSource *TMediaDevice::VideoSource(int index) const
{
    // With 2 sources, index 2 or -1 gives nullptr instead of reading outside the vector.
    return index >= 0 && index < VideoCount() ? videoSources_[size_t(index)] : nullptr;
}

TAudioSource *TMediaDevice::AudioSource(int index) const
{
    return index >= 0 && index < AudioCount() ? audioSources_[size_t(index)] : nullptr;
}

HRESULT TMediaDevice::ConnectWithParents(TGrapheMan &manager)
{
    // Already in this manager's graph: the recursion stops here without reconnecting.
    if (Manager() == &manager)
        return S_OK;
    // Set before Connect(), which puts the filters into Manager()'s graph.
    SetManager(&manager);
    TMediaDevice *parent = Parent();
    HRESULT hr = parent ? parent->ConnectWithParents(manager) : S_OK;
    // A parent that connected but has no output filter leaves nothing for this device's pins to
    // attach to.
    if (SUCCEEDED(hr) && parent && !parent->OutputFilter())
        hr = VFW_E_NOT_CONNECTED;
    if (SUCCEEDED(hr))
        hr = Connect();
    if (FAILED(hr))
        SetManager(nullptr); // not connected: a later call must try again
    return hr;
}

void TMediaDevice::DisconnectWithParents()
{
    if (!Manager())
        return;
    // A parent may still feed another of its sub-devices.
    if (Disconnect() && Parent() && !Parent()->DeviceInUse())
        Parent()->DisconnectWithParents();
    // Cleared even when Disconnect() failed, so the next ConnectWithParents runs Connect() again.
    SetManager(nullptr);
}

bool TMediaDevice::DeviceInUse() const
{
    if (!outputFilter_)
        return false;
    for (const Pin *pin : outputFilter_->Pins()) {
        MediaType type;
        // A connection into a chain abandoned with a stuck thread (its filters out of any graph)
        // does not count.
        const Pin *peer = pin->ConnectedTo();
        if (pin->Direction() != PINDIR_OUTPUT || !peer || !peer->Owner().GetGraph() ||
            pin->ConnectionMediaType(type) != S_OK)
            continue;
        // Only these four major types count; a pin connected with any other type leaves the device
        // free to disconnect.
        for (const Guid &major : {MEDIATYPE_Video, MEDIATYPE_Audio, MEDIATYPE_Interleaved, MEDIATYPE_Stream})
            if (type.majortype == major)
                return true;
    }
    return false;
}

Pin *TMediaDevice::FindOutputPin(const Guid &majorType, int index) const
{
    if (!Manager() || !outputFilter_)
        return nullptr;
    const CaptureGraphBuilder &builder = *Manager()->CaptureBuilder;
    Pin *pin = nullptr;
    // The capture category is searched first, then GUID_NULL; the first search that finds a pin at
    // `index` wins.
    for (const Guid &category : {PIN_CATEGORY_CAPTURE, GUID_NULL})
        if (SUCCEEDED(builder.FindPin(*outputFilter_, PINDIR_OUTPUT, category, majorType, false, index, pin)))
            return pin;
    return nullptr;
}

void TMediaDevice::Probe()
{
    // These placeholder devices stay unprobed: not ready, with probeResult_ still E_FAIL from its
    // initialiser.
    if (Name() == TDVDevice::NoDVName || Name() == TStreamDevice::NoStreamName)
        return;
    // A sub-device is probed inside its parent's probe graph; a file's device gets one of its own.
    std::unique_ptr<TGrapheMan> probeManager;
    TGrapheMan *manager = Parent() ? Parent()->Manager() : nullptr;
    // No parent, or a parent with no manager: the device gets its own manager, freed when Probe
    // returns.
    if (!manager) {
        probeManager = std::make_unique<TGrapheMan>();
        manager = probeManager.get();
    }
    SetManager(manager);
    try {
        probeResult_ = Connect();
        // Connect() can succeed without setting an output filter, which leaves no pins to probe.
        if (SUCCEEDED(probeResult_) && !outputFilter_)
            probeResult_ = VFW_E_NOT_CONNECTED;
        if (SUCCEEDED(probeResult_)) {
            // Runs while connected, because FindOutputPin returns nullptr without a manager and an
            // output filter.
            ProbePins();
            Disconnect();
            ready_ = true;
        }
    } catch (const std::exception &) {
        // The device keeps what was found so far and stays not ready.
        probeResult_ = E_FAIL;
    }
    // Cleared on every path, the caught exception included, so the temporary manager is not left
    // referenced.
    SetManager(nullptr);
}

void TMediaDevice::ProbePins()
{
    const int dv = ProbeSubDevices<TDVDevice>(MEDIATYPE_Interleaved, dvDevices_);
    const int streams = ProbeSubDevices<TStreamDevice>(MEDIATYPE_Stream, streamDevices_);
    // A filter with interleaved or byte-stream pins yields only sub-devices; its video and audio
    // come through AdoptSources.
    if (dv > 0 || streams > 0)
        return;
    ProbeSources(MEDIATYPE_Video, videoSources_);
    ProbeSources(MEDIATYPE_Audio, audioSources_);
}

template <class Device> int TMediaDevice::ProbeSubDevices(const Guid &majorType, TMediaDevicesList &devices)
{
    int found = 0;
    // `found` is both the count and the next 0-based pin index; the number given is 1-based, so
    // pins 0 and 1 make devices 1 and 2.
    while (FindOutputPin(majorType, found)) {
        ++found;
        devices.push_back(std::make_unique<Device>(*this, found));
        // The new sub-device probed itself in its constructor, inside this device's graph, since
        // Manager() is set during this probe.
        AdoptSources(*devices.back());
    }
    return found;
}

template <class Source> void TMediaDevice::ProbeSources(const Guid &majorType, std::vector<Source *> &sources)
{
    int found = 0;
    while (FindOutputPin(majorType, found)) {
        ++found;
        auto source = std::make_unique<Source>(*this, found);
        sources.push_back(source.get());
        ownSources_.push_back(std::move(source));
    }
}

void TMediaDevice::AdoptSources(const TMediaDevice &device)
{
    // Only pointers are copied; the sub-device keeps ownership.
    videoSources_.insert(videoSources_.end(), device.videoSources_.begin(), device.videoSources_.end());
    audioSources_.insert(audioSources_.end(), device.audioSources_.begin(), device.audioSources_.end());
}

Graph *TMediaDevice::ManagerGraph() const
{
    return Manager() ? Manager()->GraphBuilder : nullptr;
}

bool TMediaDevice::RemoveFromGraph(const FilterPtr &filter) const
{
    Graph *graph = ManagerGraph();
    // True when there is nothing to remove (no filter, no graph, filter not in it); otherwise
    // whether RemoveFilter succeeded.
    return !filter || !graph || !graph->Find(*filter) || SUCCEEDED(graph->RemoveFilter(*filter));
}

Pin *TMediaDevice::FirstPin(const Filter &filter, PIN_DIRECTION direction)
{
    // Pins are taken in the filter's order, connected or not.
    for (Pin *pin : filter.Pins())
        if (pin->Direction() == direction)
            return pin;
    return nullptr;
}
