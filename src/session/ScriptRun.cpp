/*
 * Reads and writes script files as lines and runs lines on a script engine, turning its compile
 * and run results into a SessionResult, with the reason logged on failure.
 */
#include "ScriptRun.h"

#include "session/SessionLog.h"

#include "framework/KSScript.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Logging.h"

#include <QFile>
#include <QStringDecoder>

namespace ScriptRun
{

bool Read(const QString &path, QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSession).noquote() << "Cannot read the script" << path << "-" << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Tries the system encoding first; any undecodable byte makes the whole file Latin-1 instead,
    // which maps every byte, so reading never fails on content.
    QStringDecoder decode(QStringConverter::System);
    QString text = decode(bytes);
    if (decode.hasError())
        text = QString::fromLatin1(bytes);
    lines = text.split(QLatin1Char('\n'));
    // Drops the empty piece after a final newline, but keeps a single empty line for an empty
    // file.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return true;
}

bool Write(const QString &path, const QStringList &lines, QString &reason)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLocal8Bit() + "\r\n";
    if (AtomicFile::Write(path, bytes, reason))
        return true;
    qCWarning(lcSession).noquote() << "Cannot write the script" << path << "-" << reason;
    return false;
}

SessionResult Run(TKSScript &engine, const QStringList &lines, const QString &name, QStringList &messages)
{
    engine.Text = lines;
    const bool compiled = engine.CompileScript();
    messages = engine.Messages();
    // The errors come from the compile messages alone, taken before RunScript adds its own.
    const QStringList errors = messages.filter(QStringLiteral("[Error]"));
    const bool ran = engine.RunScript();
    messages << engine.Messages();
    const QString script =
        name.isEmpty() ? QStringLiteral("The script") : QStringLiteral("The script ") + name;
    QString failure;
    if (!compiled)
        failure = QStringLiteral("%1 does not compile: %2").arg(script, errors.join(QLatin1Char(' ')));
    else if (!ran)
        failure = QStringLiteral("%1 stopped: %2").arg(script, engine.Messages().join(QLatin1Char(' ')));
    if (failure.isEmpty())
        return SessionResult::Done();
    Logging::ReportFailure(lcSession(), failure);
    return SessionResult::Failed(failure);
}

} // namespace ScriptRun
