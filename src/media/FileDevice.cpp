/*
 * Connects a media file as a device. A source filter made from its record loads the file and joins
 * the graph. An optional splitter is then added and linked directly to the source's first output
 * pin. The output filter is the splitter when there is one, else the source. Any failing step
 * disconnects everything, and disconnecting drops the instances, so each connection creates fresh
 * filters.
 */
#include "media/FileDevice.h"

#include "media/FilterRecs.h"
#include "platform/core/Paths.h"
#include "platform/graph/FileSourceFilter.h"

#include <QFile>

TFileDevice::TFileDevice(QString fileName, const TFilterRec *sourceRec, const TFilterRec *splitterRec)
    : TMediaDevice(Paths::ExtractFileName(fileName), nullptr, 1), fileName_(std::move(fileName)),
      sourceRec_(sourceRec), splitterRec_(splitterRec)
{
    Probe();
}

HRESULT TFileDevice::Connect()
{
    Graph *graph = ManagerGraph();
    // A record with a null class id, such as a sentinel, cannot make a filter.
    if (!graph || !sourceRec_ || sourceRec_->ClassId.IsNull())
        return E_UNEXPECTED;
    HRESULT hr = AddSource(*graph);
    if (SUCCEEDED(hr) && splitterRec_)
        hr = AddSplitter(*graph);
    if (FAILED(hr))
        Disconnect();
    return hr;
}

HRESULT TFileDevice::AddSource(Graph &graph)
{
    sourceFilter_ = CreateFilter(*sourceRec_);
    if (!sourceFilter_)
        return REGDB_E_CLASSNOTREG;
    auto *file = sourceFilter_->Query<FileSourceFilter>();
    if (!file)
        return E_NOINTERFACE;
    // QFile::encodeName gives the path in the local 8-bit encoding the loader takes.
    if (const HRESULT hr = file->Load(QFile::encodeName(fileName_).toStdString(), nullptr); FAILED(hr))
        return hr;
    SetOutputFilter(sourceFilter_);
    return graph.AddFilter(sourceFilter_, sourceRec_->Name.toStdString());
}

HRESULT TFileDevice::AddSplitter(Graph &graph)
{
    splitterFilter_ = CreateFilter(*splitterRec_);
    if (!splitterFilter_)
        return REGDB_E_CLASSNOTREG;
    SetOutputFilter(splitterFilter_);
    if (const HRESULT hr = graph.AddFilter(splitterFilter_, splitterRec_->Name.toStdString()); FAILED(hr))
        return hr;
    Pin *output = FirstPin(*sourceFilter_, PINDIR_OUTPUT);
    Pin *input = FirstPin(*splitterFilter_, PINDIR_INPUT);
    // A missing pin on either filter gives VFW_E_NOT_FOUND.
    return output && input ? graph.ConnectDirect(*output, *input) : VFW_E_NOT_FOUND;
}

bool TFileDevice::Disconnect()
{
    const bool splitterOut = RemoveFromGraph(splitterFilter_);
    const bool sourceOut = RemoveFromGraph(sourceFilter_);
    // Dropping the instances closes the file until the next connection.
    splitterFilter_.reset();
    sourceFilter_.reset();
    SetOutputFilter(nullptr);
    return splitterOut && sourceOut;
}
