/*
 * Joins a name onto a directory that the build sets as a string literal macro.
 */
#include "TestMedia.h"

namespace TestMedia
{

QString Path(const QString &name)
{
    return QStringLiteral(KESTRIN_TEST_MEDIA_DIR "/") + name;
}

QString KeptPath(const QString &relative)
{
    return QStringLiteral(KESTRIN_KEPT_MEDIA_DIR "/") + relative;
}

} // namespace TestMedia
