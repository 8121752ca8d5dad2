#include "KestrinRun.h"

QProcessEnvironment KestrinEnvironment(const QString &configFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("XDG_CONFIG_HOME", configFolder);
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    return environment;
}

void AsOnADesktop(QProcessEnvironment &environment)
{
    environment.insert("DISPLAY", ":kestrin-test"); // never opened: the platform is offscreen
}

bool StartKestrinWindow(QProcess &process, const QStringList &arguments, const QString &configFolder)
{
    QProcessEnvironment environment = KestrinEnvironment(configFolder);
    AsOnADesktop(environment);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(KESTRIN_EXECUTABLE), arguments);
    return process.waitForStarted(5000);
}

bool StartKestrin(QProcess &process, const QStringList &arguments, const QString &configFolder,
                  const QString &program)
{
    process.setProcessEnvironment(KestrinEnvironment(configFolder));
    process.start(program, arguments);
    return process.waitForStarted(5000);
}

KestrinRun FinishKestrin(QProcess &process, int timeoutMs)
{
    KestrinRun run;
    run.finished = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.status = process.exitStatus();
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

KestrinRun RunKestrin(const QStringList &arguments, const QString &configFolder, int timeoutMs)
{
    QProcess process;
    if (!StartKestrin(process, arguments, configFolder))
        return {};
    return FinishKestrin(process, timeoutMs);
}
