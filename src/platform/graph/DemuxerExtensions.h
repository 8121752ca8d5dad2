#pragma once

#include <string>
#include <vector>

// Every file extension libavformat's demuxers name, lower case, without the dot, sorted and
// without repeats. The open dialog offers them; opening never depends on them, since the source
// recognises a container by its content. Any thread.
std::vector<std::string> DemuxerExtensions();
