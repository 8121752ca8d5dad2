#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

// Turns SIGINT, SIGTERM and SIGHUP into a call on the UI thread: the handler only writes a byte
// to a pipe, whose reading end the event loop watches. Whatever the UI thread is doing, the
// program ends with status 128 + the signal a second after it (SIGALRM), or at a second signal.
// One instance at a time; the default handling comes back when it is destroyed.
class TerminationSignals : public QObject
{
    Q_OBJECT
  public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or the handlers could not be set up (the reason is logged).
    bool Installed() const { return installed_; }
    // The last signal delivered; 0 before any.
    int LastSignal() const { return lastSignal_; }

  private:
    static void Handle(int signal);
    void Deliver();

    std::function<void()> onSignal_;
    QSocketNotifier *notifier_ = nullptr;
    bool installed_ = false;
    int lastSignal_ = 0;
};
