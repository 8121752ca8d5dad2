/*
 * Walks every demuxer libavformat registers, splits each one's comma-separated extension list,
 * lower-cases the pieces and gathers them; the result is then sorted and stripped of repeats.
 */
#include "DemuxerExtensions.h"

#include <algorithm>
#include <cctype>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
}

std::vector<std::string> DemuxerExtensions()
{
    std::vector<std::string> extensions;
    void *iterator = nullptr;
    while (const AVInputFormat *demuxer = av_demuxer_iterate(&iterator)) {
        if (!demuxer->extensions)
            continue;
        std::istringstream list(demuxer->extensions);
        for (std::string extension; std::getline(list, extension, ',');) {
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            // A doubled comma, as in "a,,b", yields an empty piece, which is dropped.
            if (!extension.empty())
                extensions.push_back(extension);
        }
    }
    std::sort(extensions.begin(), extensions.end());
    // std::unique only removes adjacent repeats, so the sort must come first.
    extensions.erase(std::unique(extensions.begin(), extensions.end()), extensions.end());
    return extensions;
}
