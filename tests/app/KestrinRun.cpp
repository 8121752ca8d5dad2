/*
 * Builds the environment a test run of the program gets, then starts it, waits for it and collects
 * how it ended, either through QProcess or, in RunKestrinOnTerminal, through a pseudo-terminal
 * opened with forkpty. KestrinEnvironment is the base of both paths, and AsOnADesktop adds a
 * display name on top of it. StartKestrin or StartKestrinWindow must run before FinishKestrin,
 * which bounds the wait, kills a program still running and fills a KestrinRun.
 * RunKestrinOnTerminal does not use QProcess: it builds argv and envp itself, reads the terminal
 * until it closes or the time-out passes, then reaps the child.
 */
#include "KestrinRun.h"

#include <QElapsedTimer>

#include <csignal>
#include <pty.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

QProcessEnvironment KestrinEnvironment(const QString &configFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("XDG_CONFIG_HOME", configFolder);
    // With both display variables removed the program sees no display, unless AsOnADesktop adds
    // one back.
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
    // False when the program has not started within 5 s.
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
    // A process that has already ended counts as finished without a wait; otherwise the wait is
    // bounded by timeoutMs.
    run.finished = process.state() == QProcess::NotRunning || process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        // The program is reaped after the kill so that its exit status and output can still be
        // read.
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
    // A run that never started comes back as a default KestrinRun: not finished, CrashExit, exit
    // code -1.
    if (!StartKestrin(process, arguments, configFolder))
        return {};
    return FinishKestrin(process, timeoutMs);
}

namespace
{

// What the terminal got until the program closed it or `timeoutMs` passed.
QByteArray ReadTerminal(int terminal, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    char buffer[4096];
    while (timer.elapsed() < timeoutMs) {
        pollfd ready{terminal, POLLIN, 0};
        // Polling in 100 ms steps lets the loop check the time-out at least that often, even when
        // nothing arrives.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n <= 0) // EIO once the program and its children have closed the terminal
            break;
        got.append(buffer, n);
    }
    return got;
}

} // namespace

KestrinRun RunKestrinOnTerminal(const QStringList &arguments, const QString &configFolder, int timeoutMs)
{
    // texts owns every string, and argv and envp point into its arrays, so it must outlive the
    // execve call.
    std::vector<QByteArray> texts = {QByteArray(KESTRIN_EXECUTABLE)};
    for (const QString &argument : arguments)
        texts.push_back(argument.toLocal8Bit());
    for (const QString &variable : KestrinEnvironment(configFolder).toStringList())
        texts.push_back(variable.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (size_t i = 0; i < texts.size(); ++i)
        (i <= size_t(arguments.size()) ? argv : envp).push_back(texts[i].data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int terminal = -1;
    // The child's standard streams become the pseudo-terminal, and the parent gets its other end
    // in terminal.
    const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child < 0)
        return {};
    if (child == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    KestrinRun run;
    // The terminal merges output and error, so everything lands in err and out stays empty.
    run.err = QString::fromLocal8Bit(ReadTerminal(terminal, timeoutMs));
    int status = 0;
    pid_t ended = ::waitpid(child, &status, WNOHANG);
    // Polls the child up to 50 times at 100 ms, about 5 s, before it is killed.
    for (int i = 0; ended == 0 && i < 50; ++i) {
        ::usleep(100'000);
        ended = ::waitpid(child, &status, WNOHANG);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::close(terminal);
    // A child killed here does not count as finished.
    run.finished = ended == child;
    run.status = WIFEXITED(status) ? QProcess::NormalExit : QProcess::CrashExit;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
