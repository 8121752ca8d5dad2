// LAV/LAVAudio.so: the audio decoder of the private LAV set, set up from "LAV\Audio".
#include "DecoderSettings.h"
#include "PluginEntry.h"

#include "platform/graph/AudioDecoderFilter.h"
#include "platform/graph/PrivateFilterClasses.h"

extern "C" {
#include <libavutil/avutil.h>
}

std::span<const PluginClass> PluginClasses()
{
    // Static, since PluginFactory keeps a reference to the entry it was made for.
    static const PluginClass classes[] = {
        {CLSID_LAVAudioDecoder,
         [] {
             // The settings are read at every call, so each filter made sees the store as it is at
             // that moment.
             return MakeConfiguredDecoder<AudioDecoderFilter>(CLSID_LAVAudioDecoder, "LAV Audio Decoder",
                                                              QStringLiteral("LAV\\Audio"),
                                                              AVMEDIA_TYPE_AUDIO);
         }},
    };
    return classes;
}
