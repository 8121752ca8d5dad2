// LAV/LAVVideo.so: the video decoder of the private LAV set, set up from "LAV\Video".
#include "DecoderSettings.h"
#include "PluginEntry.h"

#include "platform/graph/PrivateFilterClasses.h"
#include "platform/graph/VideoDecoderFilter.h"

extern "C" {
#include <libavutil/avutil.h>
}

std::span<const PluginClass> PluginClasses()
{
    // Static, because the factory made for this entry holds a reference to it, not a copy.
    static const PluginClass classes[] = {
        {CLSID_LAVVideoDecoder,
         [] {
             // The settings are read anew each time a filter is made, never cached here.
             return MakeConfiguredDecoder<VideoDecoderFilter>(CLSID_LAVVideoDecoder, "LAV Video Decoder",
                                                              QStringLiteral("LAV\\Video"),
                                                              AVMEDIA_TYPE_VIDEO);
         }},
    };
    return classes;
}
