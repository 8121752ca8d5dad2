/*
 * Runs an external program over two pipes. The pipes are opened, the child is spawned, the parent
 * closes the child's ends, then one poll loop feeds standard input and drains standard output
 * under a single deadline. On timeout the child is killed, and in every case it is reaped before
 * the exit status is checked.
 */
#include "RunProgram.h"

#include <QDeadlineTimer>

#include <array>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{

// Both ends of a pipe, closed when it goes out of scope.
struct Pipe {
    std::array<int, 2> fd{-1, -1};
    // O_CLOEXEC keeps the child from inheriting the parent's pipe ends. A stray copy of the
    // output's write end would keep it from ever seeing end-of-file.
    bool Open() { return pipe2(fd.data(), O_CLOEXEC) == 0; }
    void Close(int end)
    {
        if (fd[end] >= 0)
            close(fd[end]);
        fd[end] = -1;
    }
    ~Pipe()
    {
        Close(0);
        Close(1);
    }
};

pid_t Spawn(const QString &program, const QStringList &arguments, Pipe &in, Pipe &out)
{
    std::vector<std::string> words{program.toStdString()};
    for (const QString &argument : arguments)
        words.push_back(argument.toStdString());
    // argv points into the strings of `words`, so `words` must outlive the spawn call.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Feeds `input` and drains the output until the child closes its output or the deadline passes.
bool Exchange(Pipe &in, Pipe &out, const QByteArray &input, const std::function<void(QByteArrayView)> &output,
              QDeadlineTimer deadline)
{
    qsizetype written = 0;
    // With no input, the write end closes at once so the child reads end-of-file. Otherwise it is
    // made non-blocking so a full pipe cannot stall the loop while output waits to be read.
    if (input.isEmpty())
        in.Close(1);
    else
        fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    std::array<char, 65536> buffer;
    for (;;) {
        std::array<pollfd, 2> watched{{{out.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}}};
        // Once the input end is closed (-1), only the output is watched.
        const int count = in.fd[1] >= 0 ? 2 : 1;
        // When the deadline has passed, the remaining time is 0, so poll returns 0 at once and the
        // run counts as timed out.
        const int ready = poll(watched.data(), nfds_t(count), int(deadline.remainingTime()));
        if (ready == 0)
            return false;
        if (ready < 0)
            continue; // interrupted
        if (count == 2 && watched[1].revents) {
            const ssize_t n = write(in.fd[1], input.constData() + written, size_t(input.size() - written));
            // Partial writes move `written` on, and the next POLLOUT sends the rest.
            written += n > 0 ? n : 0;
            if (n < 0 || written == input.size())
                in.Close(1); // all given, or the child stopped reading
        }
        if (watched[0].revents) {
            const ssize_t n = read(out.fd[0], buffer.data(), buffer.size());
            // A read of 0 means the child closed its output. An error also ends the exchange.
            if (n <= 0)
                return true;
            if (output)
                output(QByteArrayView(buffer.data(), n));
        }
    }
}

} // namespace

bool RunProgram(const QString &program, const QStringList &arguments,
                const std::function<void(QByteArrayView)> &output, const QByteArray &input, int timeoutMs)
{
    // A child that stops reading early must not kill the test with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const QDeadlineTimer deadline(timeoutMs);
    Pipe in, out;
    if (!in.Open() || !out.Open())
        return false;
    const pid_t pid = Spawn(program, arguments, in, out);
    // The parent's copies of the child's ends must close, or reading stdout would never reach
    // end-of-file.
    in.Close(0);
    out.Close(1);
    if (pid < 0)
        return false;
    const bool finished = Exchange(in, out, input, output, deadline);
    // The child is killed only after a timeout. waitpid below reaps it either way.
    if (!finished)
        kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A killed child does not count as exited normally, so a timeout always gives false.
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QByteArray ProgramOutput(const QString &program, const QStringList &arguments, const QByteArray &input,
                         int timeoutMs)
{
    QByteArray bytes;
    const bool ok = RunProgram(
        program, arguments, [&bytes](QByteArrayView piece) { bytes.append(piece); }, input, timeoutMs);
    // A failed run returns nothing, even if some output arrived.
    return ok ? bytes : QByteArray();
}
