/*
 * Builds a playback graph from a source filter, with a null renderer attached to each of the
 * source's output pins. It runs the graph until completion is signalled, and asks ffprobe for the
 * picture and sample counts to compare against. Build must succeed before RunToCompletion. The
 * `video` field keeps the last video renderer made, and `audio` keeps one renderer per non-video
 * pin, in pin order.
 */
#include "PlaybackRig.h"

#include "platform/graph/GraphEvents.h"
#include "support/RunProgram.h"

#include <QStringList>

// Each pin's first media type decides its renderer; any major type other than video gets an audio
// renderer. Connect may place decoders in between. The first failed connection returns its
// HRESULT, leaving the filters added so far in the graph.
HRESULT PlaybackRig::Build(const QString &path)
{
    HRESULT hr = graph.AddSourceFilter(path.toStdString(), "Source", source);
    if (FAILED(hr))
        return hr;
    for (Pin *pin : source->Pins()) {
        MediaType type = pin->MediaTypes().at(0);
        FilterPtr renderer;
        if (type.majortype == MEDIATYPE_Video) {
            video = std::make_shared<NullVideoRenderer>();
            renderer = video;
        } else {
            audio.push_back(std::make_shared<NullAudioRenderer>());
            renderer = audio.back();
        }
        graph.AddFilter(renderer, "");
        hr = graph.Connect(*pin, *renderer->GetPin(0));
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

// The timeout applies to each wait for an event, not to the whole run. The method returns false if
// Run fails or if any wait ends without S_OK, for example when no event arrives in time.
bool PlaybackRig::RunToCompletion(int timeoutMs)
{
    if (FAILED(graph.Run()))
        return false;
    int32_t code = 0;
    intptr_t p1 = 0, p2 = 0;
    while (graph.GetEvent(code, p1, p2, timeoutMs) == S_OK)
        if (code == EC_COMPLETE)
            return true;
    return false;
}

// Null when the renderer's input is not connected, or when it is fed directly by the source, so
// that no decoder sits in between.
Filter *PlaybackRig::DecoderBefore(const Filter &renderer) const
{
    Pin *upstream = renderer.GetPin(0)->ConnectedTo();
    return upstream && &upstream->Owner() != source.get() ? &upstream->Owner() : nullptr;
}

namespace
{

// The arguments follow "-v error", and the output is split into lines with empty ones dropped.
QStringList Probe(const QStringList &arguments)
{
    const QByteArray output = ProgramOutput("ffprobe", QStringList{"-v", "error"} + arguments);
    return QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
}

} // namespace

// "-count_frames" makes ffprobe decode the stream to count its pictures. "csv=p=0" prints only the
// value, and the text before the first comma is parsed. The result is -1 when ffprobe printed
// nothing.
int64_t ProbedVideoFrames(const QString &path)
{
    const QStringList lines = Probe({"-count_frames", "-select_streams", "v:0", "-show_entries",
                                     "stream=nb_read_frames", "-of", "csv=p=0", path});
    return lines.isEmpty() ? -1 : lines.first().section(',', 0, 0).trimmed().toLongLong();
}

// Adds up nb_samples over every decoded frame of the audioIndex-th audio stream. For example,
// three frames of 1024 samples give 3072. The result is -1 when nothing was printed.
int64_t ProbedAudioSamples(const QString &path, int audioIndex)
{
    const QStringList lines = Probe({"-select_streams", QString("a:%1").arg(audioIndex), "-show_entries",
                                     "frame=nb_samples", "-of", "csv=p=0", path});
    if (lines.isEmpty())
        return -1;
    int64_t total = 0;
    for (const QString &line : lines)
        total += line.section(',', 0, 0).trimmed().toLongLong();
    return total;
}
