#pragma once

#include <QString>

// Where the tests find their media: the clips tests/media generates into the build tree, and
// the real camcorder DV frames kept in the repository under tests/media.
namespace TestMedia
{

// Absolute path of a generated clip, e.g. Path("h264_aac.mp4").
QString Path(const QString &name);

// Absolute path of a media file kept in the repository, e.g. KeptPath("dv-real/1.dv").
QString KeptPath(const QString &relative);

} // namespace TestMedia
