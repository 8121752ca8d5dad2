#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

class TNavMan;

// A series of exact frames taken in turn: the intervalometer's grabs and a contact sheet's tiles.
// For each target, in ascending order, the navigation manager seeks exactly (it decodes on within
// a group of pictures when no key frame lies before the target, and jumps to the key frame before
// a farther one, so dense targets in a long group cost one straight decode and sparse ones a seek
// each), pending events are processed (the abort command raises the AbortFlag there), and the
// frame on show is handed to the caller.
//
// A series that has run for a second reports its progress after every frame, so a short one
// never flashes a bar or a line; Ended always closes it. The window shows a bar, a job on a
// terminal a line. UI thread only.
class TFrameSeries : public QObject
{
    Q_OBJECT
  public:
    static constexpr int ProgressAfterMs = 1000;

    explicit TFrameSeries(TNavMan &navigation, QObject *parent = nullptr);

    // `take(i)` takes the frame on show for target i and says whether the series goes on. Stops
    // early when the AbortFlag is raised (tested before every frame) or `take` says no. Not
    // reentrant: a series asked for while one runs takes nothing.
    void Run(const std::vector<int64_t> &targetsHns, const std::function<bool(int index)> &take);
    bool Running() const { return running_; }

    // Where to seek for `targetHns`. Targets at or after the start of the last frame are that
    // frame; the navigation manager's end command stops a frame short of it, so the exact seek
    // goes just below the last frame's start, which still lands on it (a picture within half a
    // frame of its target is the one let through).
    static int64_t SeekTargetFor(int64_t targetHns, int64_t durationHns, int64_t frameDurationHns);
    // How far a series is, as the window's bar and a job's terminal line say it:
    // "12/16 frames, 0:00:41 of 0:05:00".
    static QString ProgressText(int done, int total, int64_t positionHns, int64_t durationHns);

  signals:
    // `done` of `total` frames taken, the last at `positionHns` of a video lasting `durationHns`.
    void Progress(int done, int total, int64_t positionHns, int64_t durationHns);
    // The series is over, whether or not its progress was shown.
    void Ended();

  private:
    void Report(int done, int total);

    TNavMan &navigation_;
    QElapsedTimer clock_;
    bool running_ = false;
};
