/*
 * Drives a series of exact seeks, one for each target, and hands each frame to the caller's
 * function. Run owns the loop, SeekTargetFor clamps targets near the end of the video, and Report
 * holds back the Progress signal until the run has lasted long enough. A scope guard pairs every
 * started run with exactly one Ended.
 */
#include "FrameSeries.h"

#include "session/AbortFlag.h"

#include "media/NavMan.h"
#include "media/PositionText.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

TFrameSeries::TFrameSeries(TNavMan &navigation, QObject *parent) : QObject(parent), navigation_(navigation) {}

int64_t TFrameSeries::SeekTargetFor(int64_t targetHns, int64_t durationHns, int64_t frameDurationHns)
{
    const int64_t lastFrame = durationHns - frameDurationHns;
    if (frameDurationHns <= 0 || targetHns < lastFrame)
        return targetHns;
    // Example: a duration of 3000000 with frames of 400000 puts the last frame at 2600000, so a
    // target of 2700000 seeks to 2599999; a frame longer than the video gives 0.
    return std::max<int64_t>(0, lastFrame - 1);
}

QString TFrameSeries::ProgressText(int done, int total, int64_t positionHns, int64_t durationHns)
{
    return QStringLiteral("%1/%2 frames, %3 of %4")
        .arg(done)
        .arg(total)
        .arg(ClockText(positionHns), ClockText(durationHns));
}

void TFrameSeries::Run(const std::vector<int64_t> &targetsHns, const std::function<bool(int index)> &take)
{
    // processEvents below can ask for another series; that call returns here without emitting
    // Ended, so the running series still emits only its own.
    if (running_)
        return;
    running_ = true;
    const auto ended = qScopeGuard([this] {
        running_ = false;
        emit Ended();
    });
    clock_.start();
    const int total = int(targetsHns.size());
    int done = 0;
    while (done < total && !AbortFlag) {
        navigation_.PreciseSeek(
            SeekTargetFor(targetsHns[size_t(done)], navigation_.Duration, navigation_.FrameDuration));
        QCoreApplication::processEvents();
        const bool goOn = take(done);
        ++done;
        // The report counts the frame just taken, and it is made even when take stops the series.
        Report(done, total);
        if (!goOn)
            return;
    }
}

void TFrameSeries::Report(int done, int total)
{
    if (clock_.elapsed() >= ProgressAfterMs)
        emit Progress(done, total, navigation_.CurrentPosition(), navigation_.Duration);
}
