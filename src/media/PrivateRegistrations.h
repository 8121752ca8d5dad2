#pragma once

#include "media/FilterRecs.h"

#include <QString>

// The filter records of the private decoder set and of the system's ffdshow decoders, and the
// registrations that load a private folder's libraries into the private factory list. The
// records exist from the first call on, whether the libraries load or not. UI thread.
struct TPrivateRecords {
    TFilterRec *FfdshowVideo, *FfdshowAudio, *LavSplitter, *LavAudio, *LavVideo;
};
TPrivateRecords PrivateRecords();

// The system's "ffdshow Video Decoder" and "ffdshow Audio Decoder" (same classes, not private).
struct TSystemFfdshowRecords {
    TFilterRec *Video, *Audio;
};
TSystemFfdshowRecords SystemFfdshowRecords();

// Loads the ffdshow library at `libraryPath` for its video and audio classes (a factory is
// added even when the library is missing).
void RegisterPrivateFfdshow(const QString &libraryPath);
// Loads LAVSplitter.so, LAVAudio.so and LAVVideo.so of `folder`, those that exist.
void RegisterPrivateLav(const QString &folder);
