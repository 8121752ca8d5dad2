#pragma once

#include "session/SessionResult.h"

#include <QString>
#include <QStringList>

class TKSScript;

// Script files and runs, for the script window and for a job without a window alike.
namespace ScriptRun
{

// Reads a script file: 8-bit text in the locale's encoding (UTF-8 on current systems); a file
// not valid in it, such as one written on an older system in a Western code page, reads as
// Latin-1 so that every byte is kept. Lines lose their CR. False when it cannot be read (logged).
bool Read(const QString &path, QStringList &lines);
// Writes `lines` with CRLF ends in the locale's encoding, atomically; false with the reason.
bool Write(const QString &path, const QStringList &lines, QString &reason);

// Compiles and runs `lines` in `engine` as the script `name` (its file, or empty); `messages`
// gets the compiler's lines and the verdicts. A script that does not compile or stops on an
// error fails, logged once with its errors and their line and column.
SessionResult Run(TKSScript &engine, const QStringList &lines, const QString &name, QStringList &messages);

} // namespace ScriptRun
