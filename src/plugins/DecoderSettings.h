#pragma once

#include "platform/graph/DecoderFilter.h"

#include <QString>
#include <QStringList>

#include <optional>

// The settings of one private filter, read from its key below HKEY_CURRENT_USER\Software\TSY
// of the registry store the program published (the keys its settings files were imported into):
//   "Threads" (dword)  libavcodec threads: 0 lets FFmpeg choose; 1 when missing
//   "Codecs"  (string) FFmpeg names of the codecs taken, separated by spaces; every codec FFmpeg
//                      decodes when missing
// Read afresh for each filter made, so a folder applied again takes effect at the next opening.
struct DecoderSettings {
    int Threads = 1;
    std::optional<QStringList> Codecs;

    // `key` is the path below Software\TSY, for example "LAV\Video".
    static DecoderSettings Read(const QString &key);
    // The decoders these settings take for streams of `mediaType` (an AVMediaType): FFmpeg's
    // preferred decoder of each codec, never an experimental one.
    DecoderFilter::CodecChoice Choice(int mediaType) const;
};

// A decoder filter of class `classId` set up from the settings under `key`.
template <class Decoder>
std::shared_ptr<Filter> MakeConfiguredDecoder(const Guid &classId, const char *name, const QString &key,
                                              int mediaType)
{
    const DecoderSettings settings = DecoderSettings::Read(key);
    auto decoder = std::make_shared<Decoder>(classId, name, settings.Choice(mediaType));
    decoder->SetThreadCount(settings.Threads);
    return decoder;
}
