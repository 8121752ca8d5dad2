#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The built program run as a user's command line runs it: on the offscreen platform, with SDL's
// dummy sound driver and a settings folder of its own (XDG_CONFIG_HOME), so a test neither reads
// nor changes the user's preferences. Every wait is bounded; a program still running at the end
// of its time-out is killed and counted as not finished.

struct KestrinRun {
    bool finished = false;                             // ended by itself within the time-out
    QProcess::ExitStatus status = QProcess::CrashExit; // CrashExit: a signal ended it
    int exitCode = -1;
    QString out; // standard output
    QString err; // standard error: the log and the answers of questions asked without a display

    // Ended by itself, not by a signal, with exit code 0.
    bool Clean() const { return finished && status == QProcess::NormalExit && exitCode == 0; }
};

// The environment of such a run: offscreen, dummy sound, settings in `configFolder`, and no
// display, as on a server: a command line that is a job runs without the window and ends.
QProcessEnvironment KestrinEnvironment(const QString &configFolder);
// Makes `environment` a desktop's: the program starts its window, which Qt still draws offscreen.
void AsOnADesktop(QProcessEnvironment &environment);

// Starts `program` (the built kestrin unless named) with `arguments`; false when it did not start.
bool StartKestrin(QProcess &process, const QStringList &arguments, const QString &configFolder,
                  const QString &program = QStringLiteral(KESTRIN_EXECUTABLE));
// The same, on a desktop (AsOnADesktop).
bool StartKestrinWindow(QProcess &process, const QStringList &arguments, const QString &configFolder);

// Waits up to `timeoutMs` for the end of a started program, kills it when it is still running,
// and collects how it ended and what it printed.
KestrinRun FinishKestrin(QProcess &process, int timeoutMs);

// StartKestrin then FinishKestrin.
KestrinRun RunKestrin(const QStringList &arguments, const QString &configFolder, int timeoutMs);

// The same job run from a terminal: standard output and error are a pseudo-terminal, whose
// whole output (as the terminal got it, "\n" turned into "\r\n") comes back in `err`.
KestrinRun RunKestrinOnTerminal(const QStringList &arguments, const QString &configFolder, int timeoutMs);
