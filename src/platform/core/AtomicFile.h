#pragma once

#include <QByteArray>
#include <QString>

// The one way the program replaces a file's content. Whatever stops the program during a save (a
// crash, a kill, a full disk, a folder it may not write in), the path afterwards holds either its
// old content or the new one, whole, never a mix, a part or nothing: the bytes go to a new
// temporary file in the same folder, are flushed and synced to the disk, and that file is renamed
// over the old one, which is never opened for writing; the folder is then synced so that the
// rename is kept too. Any thread; two threads must not save the same path at once.
namespace AtomicFile
{

// Replaces the content of `path` by `bytes` (creating the file when missing; the folder must
// exist). On failure returns false with `reason` set to the system's words (for example
// "Permission denied"), the old file untouched and no temporary file left behind.
bool Write(const QString &path, const QByteArray &bytes, QString &reason);

enum class Claim { Created, Taken, Failed };
// Creates `path` empty, only when no file of that name exists: of two processes claiming one
// name, one gets Created and the other Taken. Failed, with `reason`, when it cannot be created.
Claim CreateNew(const QString &path, QString &reason);

} // namespace AtomicFile
