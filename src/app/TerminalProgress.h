#pragma once

#include <QObject>

#include <cstdint>

class TFrameSeries;

// The progress of a long series as a job shows it on a terminal: one line on standard error,
// rewritten in place after every frame ("12/16 frames, 0:00:41 of 0:05:00") and ended when the
// series ends. Nothing at all when standard error is not a terminal (a log file, a pipe), so logs
// of batch runs hold no progress text. UI thread only.
class TTerminalProgress : public QObject
{
    Q_OBJECT
  public:
    explicit TTerminalProgress(TFrameSeries &series, QObject *parent = nullptr);

  private:
    void Show(int done, int total, int64_t positionHns, int64_t durationHns);
    void End();

    bool terminal_;
    int shownLength_ = 0; // of the line on the terminal; 0 when none is to be ended
};
