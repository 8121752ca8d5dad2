/*
 * Runs the intervalometer: turns the interval setting and its unit into a step of media time,
 * counts the targets from the current position to the end, then grabs one image per target through
 * the frame series. ComputeSchedule must run before Start, because Start reads only the stored
 * step, start position and remaining count. Start runs the whole series at once and then posts the
 * end request to its own window; EndSeries handles that request later, restoring the player and
 * computing the schedule again. Each grab lowers the remaining count, and listeners see the change
 * through RemainingChanged.
 */
#include "Intervallometer.h"

#include "session/AbortFlag.h"
#include "session/FrameSeries.h"
#include "session/SessionLog.h"

#include "framework/IntegerAction.h"
#include "framework/ProgramIdentity.h"
#include "media/NavMan.h"
#include "output/AudioMan.h"
#include "platform/shell/DialogService.h"

#include <algorithm>
#include <vector>

namespace
{

// Media time counts in 100 ns units, so one second is ten million of them and a minute is sixty
// times that.
constexpr int64_t SecondHns = 10'000'000;
constexpr int64_t MinuteHns = 600'000'000;

} // namespace

TIntervallometer::TIntervallometer(TNavMan &navigation, TFrameSeries &series, TAudioMan &audio,
                                   TIntegerAction &delai, TIntegerAction &unit, TIntegerAction &volume,
                                   Hooks hooks, QObject *parent)
    : QObject(parent), navigation_(navigation), series_(series), audio_(audio), delai_(delai), unit_(unit),
      volume_(volume), hooks_(std::move(hooks)),
      window_([this](uint32_t msg, WPARAM wParam, LPARAM lParam) { return WndProc(msg, wParam, lParam); },
              this)
{
}

// For example, 2 seconds gives 20,000,000, and 3 frames of a 25 fps video (400,000 each) give
// 1,200,000.
int64_t TIntervallometer::StepOf(int interval, int unit, int64_t frameDurationHns)
{
    switch (unit) {
    case Frames:
        return int64_t(interval) * frameDurationHns;
    case Seconds:
        return int64_t(interval) * SecondHns;
    case Minutes:
        return int64_t(interval) * MinuteHns;
    default:
        return 0;
    }
}

int TIntervallometer::CountFrom(int64_t durationHns, int64_t frameDurationHns, int64_t startHns,
                                int64_t stepHns)
{
    // A zero or negative step would divide by zero or count backwards, so it means no targets at
    // all.
    if (stepHns <= 0)
        return 0;
    // Worked case: duration 100, frame 10, start 92, step 5 gives 8/5+1 = 2 targets (92 and 97).
    // The last frame starts at 90 and the first target, 92, already lies past that, so the count
    // drops to 1.
    int64_t count = (durationHns - startHns) / stepHns + 1;
    const int64_t lastFrame = durationHns - frameDurationHns;
    // A step shorter than a frame would put a second target on the last frame.
    if (count >= 2 && startHns + (count - 2) * stepHns >= lastFrame)
        --count;
    return int(std::clamp<int64_t>(count, 0, INT32_MAX));
}

QString TIntervallometer::NoIntervalText()
{
    return QStringLiteral("The intervalometer has no interval: set it to 1 or more frames, seconds or "
                          "minutes. No image was grabbed.");
}

QString TIntervallometer::NoFrameDurationText()
{
    return QStringLiteral("This video does not tell how long its frames last: set the intervalometer "
                          "in seconds or minutes. No image was grabbed.");
}

void TIntervallometer::ComputeSchedule()
{
    if (running_ || !hooks_.videoOpen())
        return;
    const int64_t step = StepOf(delai_.Value(), unit_.Value(), navigation_.FrameDuration);
    step_ = step;
    if (step == 0)
        return;
    startPosition_ = navigation_.CurrentPosition();
    SetRemaining(CountFrom(navigation_.Duration, navigation_.FrameDuration, startPosition_, step));
}

// A zero step would write the same picture again and again: nothing is grabbed, and the user is
// told why.
void TIntervallometer::Start()
{
    if (running_ || !hooks_.videoOpen())
        return;
    if (step_ == 0) {
        // A frame interval that still gives no step means the video reports no frame duration; any
        // other zero step means the interval itself is 0 or less.
        const bool framesWithoutDuration = unit_.Value() == Frames && delai_.Value() != 0;
        qCInfo(lcSession) << "intervalometer: no step, nothing grabbed";
        DialogService::Current().Inform(ProgramIdentity::Title(),
                                        framesWithoutDuration ? NoFrameDurationText() : NoIntervalText());
        return;
    }
    running_ = true;
    emit RunningChanged(true);
    navigation_.Pause();
    audio_.SetVolume(0);
    // The flag is cleared here because an earlier abort or a failed grab would otherwise stop this
    // series before its first image.
    AbortFlag = false;
    RunSeries(remaining_);
    MessageWindow::PostMessage(window_.Handle(), WM_SERIESEND);
}

// A grab that fails with an error (the reason was shown) ends the series like the abort command:
// the end-of-series request still comes, so the switch, the fields and the volume come back.
void TIntervallometer::RunSeries(int count)
{
    // A negative count becomes an empty series instead of a huge vector size.
    std::vector<int64_t> targets(size_t(std::max(count, 0)));
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i] = startPosition_ + int64_t(i) * step_;
    series_.Run(targets, [this](int index) {
        const bool grabbed = hooks_.grab();
        if (!grabbed) {
            qCWarning(lcSession) << "intervalometer: a grab failed, the series stops at image" << index + 1;
            AbortFlag = true;
        }
        // The count goes down after a failed grab as well.
        SetRemaining(remaining_ - 1);
        return grabbed;
    });
}

void TIntervallometer::EndSeries()
{
    navigation_.Pause();
    navigation_.GoStart();
    // The flag is raised here so that no image is grabbed while the player goes back to the start
    // and stops.
    AbortFlag = true;
    navigation_.Stop();
    audio_.SetVolume(volume_.Value());
    navigation_.Pause();
    // running_ has to be cleared first, because ComputeSchedule returns without doing anything
    // while a series runs.
    running_ = false;
    emit RunningChanged(false);
    ComputeSchedule();
}

// The signal is emitted even when the count has not changed.
void TIntervallometer::SetRemaining(int remaining)
{
    remaining_ = remaining;
    emit RemainingChanged(remaining);
}

LRESULT TIntervallometer::WndProc(uint32_t msg, WPARAM, LPARAM)
{
    if (msg == WM_SERIESEND)
        EndSeries();
    return 0;
}
