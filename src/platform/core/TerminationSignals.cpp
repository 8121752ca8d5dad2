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

constexpr int Signals[] = {SIGINT, SIGTERM};
int pipeEnds[2] = {-1, -1}; // read, write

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
    installed_ = true;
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
    for (int &end : pipeEnds) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

// Signal context: only async-signal-safe calls.
void TerminationSignals::Handle(int signal)
{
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
