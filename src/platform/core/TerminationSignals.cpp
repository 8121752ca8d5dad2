#include "TerminationSignals.h"

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace
{

Q_LOGGING_CATEGORY(lcSignals, "kestrin.signals")

constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};
int pipeEnds[2] = {-1, -1}; // read, write
// The first signal received; the program ends with 128 + it at the latest GraceSeconds after it.
volatile sig_atomic_t firstSignal = 0;
constexpr unsigned GraceSeconds = 1;

// Signal context: the grace after a signal ran out.
void EndNow(int)
{
    ::_exit(128 + firstSignal);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject *parent)
    : QObject(parent), onSignal_(std::move(onSignal))
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSignals) << "No pipe for the termination signals:" << std::strerror(errno);
        return;
    }
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Deliver);
    struct sigaction action {
    };
    action.sa_handler = &TerminationSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    struct sigaction deadline = action;
    deadline.sa_handler = &EndNow;
    installed_ = ::sigaction(SIGALRM, &deadline, nullptr) == 0;
    for (int signal : Signals)
        if (::sigaction(signal, &action, nullptr) != 0) {
            qCWarning(lcSignals) << "Signal" << signal
                                 << "keeps its default handling:" << std::strerror(errno);
            installed_ = false;
        }
}

TerminationSignals::~TerminationSignals()
{
    for (int signal : Signals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    // Past this the program ends by itself; a pending deadline stays, in case its end hangs.
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

// Signal context: only async-signal-safe calls. The UI thread is told through the pipe and closes
// as the user would; it may be held where it cannot read the pipe (a wait on the graph, a
// script's loop, a modal question), so the program ends anyway once the grace is over, and at
// once on a second signal.
void TerminationSignals::Handle(int signal)
{
    if (firstSignal != 0)
        ::_exit(128 + firstSignal);
    firstSignal = signal;
    ::alarm(GraceSeconds);
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void TerminationSignals::Deliver()
{
    char bytes[16];
    for (ssize_t read; (read = ::read(pipeEnds[0], bytes, sizeof bytes)) > 0;)
        lastSignal_ = bytes[read - 1];
    if (onSignal_)
        onSignal_();
}
