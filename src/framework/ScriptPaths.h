#pragma once

#include <QString>

// The file-name helpers scripts call. A name splits at its last "/": the folder part keeps it,
// and the extension is the text from the last "." after it.
namespace ScriptPaths
{

QString ExtractFileName(const QString &name);
QString ExtractFilePath(const QString &name);
// From the last "." (included) of the file name; empty when it has none.
QString ExtractFileExt(const QString &name);
// `ext` includes its dot; without an extension it is appended.
QString ChangeFileExt(const QString &name, const QString &ext);

} // namespace ScriptPaths
