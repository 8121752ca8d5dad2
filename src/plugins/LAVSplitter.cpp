// LAV/LAVSplitter.so: the file source of the private set.
#include "PluginEntry.h"

#include "platform/graph/PrivateFilterClasses.h"

std::span<const PluginClass> PluginClasses()
{
    static const PluginClass classes[] = {
        {CLSID_LAVSplitterSource, [] { return std::make_shared<LavSplitterSource>(); }},
    };
    return classes;
}
