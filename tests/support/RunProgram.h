#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

// Runs the command-line tools the tests compare with (ffmpeg, ffprobe).
//
// Not QProcess: Qt starts a child with a vfork-style clone whose child runs in the test's own
// memory, and under ThreadSanitizer that child overwrites the sanitizer's state, so from then on
// the test process reports races that are not there and misses those that are. posix_spawn's
// child runs none of the sanitizer's code.

// Runs `program` (looked up in PATH) with `arguments`, writes `input` to its standard input and
// hands its standard output to `output` (when given) piece by piece as it comes; its standard
// error is the test's. Kills it after `timeoutMs` in all. True when it exited with status 0.
bool RunProgram(const QString &program, const QStringList &arguments,
                const std::function<void(QByteArrayView)> &output = {}, const QByteArray &input = {},
                int timeoutMs = 60000);

// The whole standard output of a run that exited with status 0; empty otherwise.
QByteArray ProgramOutput(const QString &program, const QStringList &arguments, const QByteArray &input = {},
                         int timeoutMs = 60000);
