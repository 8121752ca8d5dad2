#include "SideFiles.h"

namespace
{

// The extension replaced, or added to a name without one; a dot in a folder's name is no extension.
QString ReplaceExtension(const QString &path, const QString &extension)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const bool hasExtension = dot > path.lastIndexOf(u'/');
    return (hasExtension ? path.left(dot) : path) + extension;
}

} // namespace

namespace SideFiles
{

QString ScenePath(const QString &video)
{
    return ReplaceExtension(video, QStringLiteral(".scn"));
}

QString SubtitlesPath(const QString &video)
{
    return ReplaceExtension(video, QStringLiteral(".srt"));
}

// The metadata keep the video's whole name.
QString MetadataPath(const QString &video)
{
    return video + QStringLiteral(".modd");
}

} // namespace SideFiles
