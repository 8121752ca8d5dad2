#pragma once

#include "platform/core/MessageWindow.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class TAudioMan;
class TFrameSeries;
class TIntegerAction;
class TNavMan;

// The intervalometer: a series of grabs, one every N frames, seconds or minutes of media time,
// from the position where the count was made to the end of the video. It does not play: it seeks
// exactly to each target in turn (the navigation manager decodes on within a group of pictures
// and jumps to the key frame before a farther target) and grabs what the renderer shows.
//
// The schedule (step, start position, images still to grab) is kept until the next computation.
// A series runs on the UI thread inside the start command; between images it processes pending
// events, where the abort and break commands only raise the AbortFlag, tested before each image.
// The end of a series is always a posted request (0x2402) to its own message window: back to the
// start, the volume restored, the schedule computed again. UI thread only.
class TIntervallometer : public QObject
{
    Q_OBJECT
  public:
    static constexpr uint32_t WM_SERIESEND = 0x2402;
    enum Unit { Frames = 0, Seconds = 1, Minutes = 2 };

    // The main window's part of a series: whether a video with pictures is open, and one grab of
    // the picture on screen (capture, thumbnail, save with the overwrite question, numbering),
    // false when it failed with an error.
    struct Hooks {
        std::function<bool()> videoOpen;
        std::function<bool()> grab;
    };

    TIntervallometer(TNavMan &navigation, TFrameSeries &series, TAudioMan &audio, TIntegerAction &delai,
                     TIntegerAction &unit, TIntegerAction &volume, Hooks hooks, QObject *parent = nullptr);

    // The interval as media time (100 ns); 0 for an interval of 0, an unknown unit, or frames of
    // a video that reports no frame duration.
    static int64_t StepOf(int interval, int unit, int64_t frameDurationHns);
    // Targets from `startHns` to the end, one every `stepHns`. Every target at or after the start
    // of the last frame shows the last frame, so it is counted once.
    static int CountFrom(int64_t durationHns, int64_t frameDurationHns, int64_t startHns, int64_t stepHns);

    // From the current position to the end with the current settings. Without a step (or without a
    // video, or while a series runs) the previous schedule stays.
    void ComputeSchedule();
    // Runs the series of the last schedule (naIntervalloStart). Without a step it grabs nothing and
    // says why.
    void Start();
    bool Running() const { return running_; }
    int64_t Step() const { return step_; }
    int64_t StartPosition() const { return startPosition_; }
    int Remaining() const { return remaining_; }
    HWND Handle() const { return window_.Handle(); }

    // Why a start grabbed nothing.
    static QString NoIntervalText();
    static QString NoFrameDurationText();

  signals:
    void RemainingChanged(int remaining);
    void RunningChanged(bool running);

  private:
    void RunSeries(int count);
    void EndSeries();
    void SetRemaining(int remaining);
    LRESULT WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam);

    TNavMan &navigation_;
    TFrameSeries &series_;
    TAudioMan &audio_;
    TIntegerAction &delai_;
    TIntegerAction &unit_;
    TIntegerAction &volume_;
    Hooks hooks_;
    MessageWindow window_;
    int64_t step_ = 0;
    int64_t startPosition_ = 0;
    int remaining_ = 0;
    bool running_ = false;
};
