#pragma once

#include <QString>

// The files kept beside a video, named after it: its scenes, subtitles and camera metadata.
namespace SideFiles
{
QString ScenePath(const QString &video);
QString SubtitlesPath(const QString &video);
QString MetadataPath(const QString &video);
} // namespace SideFiles
