// ffdshow/ffdshow.so: the video and audio decoders of the private ffdshow set, set up from
// "ffdshow\Video" and "ffdshow\Audio".
#include "DecoderSettings.h"
#include "PluginEntry.h"

#include "platform/graph/AudioDecoderFilter.h"
#include "platform/graph/PrivateFilterClasses.h"
#include "platform/graph/VideoDecoderFilter.h"

extern "C" {
#include <libavutil/avutil.h>
}

std::span<const PluginClass> PluginClasses()
{
    // Static, since PluginFactory keeps a reference to the entry it was made for;
    // DllGetClassObject matches the two entries by class id.
    static const PluginClass classes[] = {
        {CLSID_FfdshowVideoDecoder,
         [] {
             // The settings are read afresh from ffdshow\Video each time a filter is made.
             return MakeConfiguredDecoder<VideoDecoderFilter>(
                 CLSID_FfdshowVideoDecoder, "ffdshow Video Decoder", QStringLiteral("ffdshow\\Video"),
                 AVMEDIA_TYPE_VIDEO);
         }},
        {CLSID_FfdshowAudioDecoder,
         [] {
             // Audio reads its own key, so the two decoders keep separate thread counts and codec
             // lists.
             return MakeConfiguredDecoder<AudioDecoderFilter>(
                 CLSID_FfdshowAudioDecoder, "ffdshow Audio Decoder", QStringLiteral("ffdshow\\Audio"),
                 AVMEDIA_TYPE_AUDIO);
         }},
    };
    return classes;
}
