/*
 * Runs the built program with the offscreen platform, dummy SDL sound and its own XDG_CONFIG_HOME
 * for at most a minute. Unlike KestrinEnvironment, Environment keeps the system's DISPLAY and
 * WAYLAND_DISPLAY.
 */
#include "ProgramJob.h"

#include <QProcess>

namespace ProgramJob
{

QProcessEnvironment Environment(const QString &configFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("XDG_CONFIG_HOME", configFolder);
    return environment;
}

bool Run(const QStringList &arguments, const QString &configFolder, QString *errors)
{
    QProcess program;
    program.setProcessEnvironment(Environment(configFolder));
    program.start(QStringLiteral(KESTRIN_EXECUTABLE), arguments);
    // This also returns false when the start failed, so a program that never ran counts as a
    // failure.
    const bool finished = program.waitForFinished(60000);
    if (!finished)
        program.kill();
    if (errors)
        *errors = QString::fromLocal8Bit(program.readAllStandardError());
    return finished && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

} // namespace ProgramJob
