/*
 * Splits names by position only, with no file access: the name starts just after the last "/" (at
 * 0 when there is none), and a dot before that belongs to the folder.
 */
#include "ScriptPaths.h"

namespace ScriptPaths
{

namespace
{

qsizetype NameStart(const QString &name)
{
    return name.lastIndexOf(QLatin1Char('/')) + 1;
}

// Where the extension starts, or the length when there is none.
qsizetype ExtensionStart(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // For "a.b/c" the dot at 1 lies before the name start 4, so the extension is empty and
    // ChangeFileExt appends.
    return dot >= NameStart(name) ? dot : name.size();
}

} // namespace

QString ExtractFileName(const QString &name)
{
    return name.mid(NameStart(name));
}

QString ExtractFilePath(const QString &name)
{
    return name.left(NameStart(name));
}

QString ExtractFileExt(const QString &name)
{
    return name.mid(ExtensionStart(name));
}

QString ChangeFileExt(const QString &name, const QString &ext)
{
    return name.left(ExtensionStart(name)) + ext;
}

} // namespace ScriptPaths
