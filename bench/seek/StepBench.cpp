// Frame steps on a long group of pictures through the navigation manager, set up on the file as
// the program sets it up. A precise seek goes to the last frame of the clip's first group of
// pictures; then COUNT steps back, one frame each, as the "Go back a frame" command makes them:
// the first decodes from the key frame and keeps the pictures before its target, the next are
// shown from them until they run out. When the clip has a second group of pictures, one step
// back from its end times a fill whose memory is reused. In the same run: COUNT steps forward
// over the same frames (no longer kept by then, so they decode on as forward steps always do),
// with memory for pictures and without; COUNT steps back again over the frames just stepped
// through, which the steps forward kept; COUNT steps back from the end of the group again, after
// looking at the picture the seek landed on until the pictures before it are kept in the
// background; one step forward while they are being kept; and `ffmpeg -ss T -i CLIP -frames:v 1`,
// one process per frame, for the same frames. Each step is timed from the command until it returns with the
// picture on screen and checked to show its frame. The precise seek is first timed with no memory
// for pictures and with it, alternating: a seek keeps only the picture it lands on, so both
// should cost the same. Prints every step, the mean and median of each side, the ratios, the
// steps a second a held key can have, and peak memory.
// Usage: bench_step [--budget-mb N] [COUNT] [CLIP] (defaults: the program's budget, 50 steps,
// the 1080p bench clip); --budget-mb 0 shows the program keeping no pictures.
#include "NavBench.h"
#include "NavRig.h"
#include "StreamRig.h"
#include "media/PictureFiller.h"
#include "platform/core/PictureMemory.h"
#include "platform/graph/VideoDecoderFilter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/resource.h>

#include <cstdio>
#include <optional>
#include <vector>

namespace
{

constexpr int SeekRounds = 3;
constexpr int LookLimitMs = 10000;

struct Step {
    int frame = 0; // the frame the step lands on
    Timing back, forwardPlain, forward, backAgain, afterLooking, ffmpeg;
    bool kept = false; // the step back was shown from the kept pictures
};

// Runs the command `name` and times it; false when it did not land on `frame`.
bool TimedCommand(NavRig &rig, const char *name, int frame, Timing &timing)
{
    const double cpu = CpuMs(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    rig.nav.FindByInternalId(QLatin1String(name))->trigger();
    timing.wallMs = timer.nsecsElapsed() / 1e6;
    timing.cpuMs = CpuMs(RUSAGE_SELF) - cpu;
    return rig.frames->CurrentTime == frame * rig.nav.FrameDuration;
}

double TimedSeek(NavRig &rig, int frame)
{
    QElapsedTimer timer;
    timer.start();
    rig.nav.PreciseSeek(frame * rig.nav.FrameDuration);
    return timer.nsecsElapsed() / 1e6;
}

void PrintSummary(const char *name, const std::vector<Step> &steps, Timing Step::*side)
{
    std::vector<double> wall, cpu;
    for (const Step &s : steps) {
        wall.push_back((s.*side).wallMs);
        cpu.push_back((s.*side).cpuMs);
    }
    std::printf("%-8s mean %8.1f ms  median %8.1f ms  cpu mean %8.1f ms\n", name, Mean(wall), Median(wall),
                Mean(cpu));
}

// One step back from the end of a later group of pictures, once the first steps back have filled
// the cache: the memory it takes is no longer touched for the first time. 0 when it went wrong.
double TimedRefill(NavRig &rig, int end)
{
    rig.nav.PreciseSeek(end * rig.nav.FrameDuration);
    const int landed = int(rig.frames->CurrentTime / rig.nav.FrameDuration); // the end limit may hold it back
    Timing timing;
    return TimedCommand(rig, "naReculeFrame", landed - 1, timing) ? timing.wallMs : 0;
}

// The time from landing on `frame` until the picture before it is kept, as the user looks at the
// picture (the window's events delivered meanwhile, as its event loop does); 0 when it is not
// kept within `limitMs`.
double TimedLook(NavRig &rig, int frame, int limitMs)
{
    rig.nav.PreciseSeek(frame * rig.nav.FrameDuration);
    const int64_t before = (frame - 1) * rig.nav.FrameDuration - rig.nav.FrameDuration / 2;
    QElapsedTimer timer;
    timer.start();
    const auto kept = [&] {
        VideoDecoderFilter *decoder = rig.nav.VideoDecoder();
        return decoder && decoder->Cache().Holds(before);
    };
    StreamRig::PumpUntil(kept, limitMs);
    return kept() ? timer.nsecsElapsed() / 1e6 : 0;
}

// A step forward from `frame` while the pictures before it are being kept in the background: the
// step ends that first. 0 when no fill got under way or the step went wrong.
double TimedStepDuringFill(NavRig &rig, int frame)
{
    rig.nav.Stop();
    rig.nav.PreciseSeek(frame * rig.nav.FrameDuration);
    if (!StreamRig::PumpUntil([&] { return rig.nav.PictureFiller().Filling(); }, LookLimitMs))
        return 0;
    StreamRig::PumpUntil([] { return false; }, 100); // well under way
    Timing timing;
    return TimedCommand(rig, "naAvanceFrame", frame + 1, timing) ? timing.wallMs : 0;
}

double MeanWall(const std::vector<Step> &steps, Timing Step::*side)
{
    std::vector<double> wall;
    for (const Step &s : steps)
        wall.push_back((s.*side).wallMs);
    return Mean(wall);
}

} // namespace

int main(int argc, char **argv)
{
    KeepPictureMemory(); // as the program does
    OffscreenWithoutDisplay();
    QApplication app(argc, argv);
    const std::optional<BenchArgs> args = ReadBenchArgs(app.arguments().mid(1), QStringLiteral("--budget-mb"),
                                                        50, "bench_step [--budget-mb N] [COUNT] [CLIP]");
    if (!args)
        return 2;
    const int count = args->count;
    const QString &clip = args->clip;

    NavRig rig;
    if (!rig.Open(clip) || rig.nav.FrameDuration <= 1) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(clip));
        return 1;
    }
    if (args->option >= 0)
        rig.nav.SetPictureCacheBytes(size_t(args->option) << 20);
    const int64_t frameHns = rig.nav.FrameDuration;
    const std::vector<int> keys = KeyFrames(clip, frameHns);
    const int end = (keys.size() > 1 ? keys[1] : int(rig.nav.Duration / frameHns) - 1) - 1;
    if (end - count - 1 < 0) {
        std::fprintf(stderr, "the first group of pictures has fewer than %d frames\n", count + 2);
        return 1;
    }
    std::printf(
        "clip %s: frames of %.2f ms, first group of pictures ends at frame %d; %d steps; budget %zu MB; "
        "load %.2f\n",
        qPrintable(QFileInfo(clip).fileName()), frameHns / 1e4, end, count, rig.nav.PictureCacheBytes >> 20,
        LoadAverage());

    std::vector<Step> steps(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        steps[size_t(i)].frame = end - 1 - i;
    int wrong = 0, failures = 0;

    // Precise seeks to the end of the group with no memory for pictures and with it, alternating
    // (each from a stopped graph, nothing kept).
    const size_t budget = rig.nav.PictureCacheBytes;
    std::vector<double> plainMs, keepingMs;
    for (int i = 0; i < SeekRounds; ++i) {
        rig.nav.Stop();
        rig.nav.SetPictureCacheBytes(0);
        plainMs.push_back(TimedSeek(rig, end));
        rig.nav.Stop();
        rig.nav.SetPictureCacheBytes(budget);
        keepingMs.push_back(TimedSeek(rig, end));
    }
    for (Step &s : steps) {
        wrong += !TimedCommand(rig, "naReculeFrame", s.frame, s.back);
        s.kept = rig.renderer->ShowsStill();
    }
    VideoDecoderFilter *decoder = rig.nav.VideoDecoder();
    const size_t keptBytes = decoder ? decoder->Cache().Bytes() : 0;
    const int nextEnd = (keys.size() > 2 ? keys[2] : int(rig.nav.Duration / frameHns)) - 1;
    const double refillMs = keys.size() > 1 && nextEnd - keys[1] > count ? TimedRefill(rig, nextEnd) : 0;

    // Forward over the same frames, from the one before the last step back: the cache holds the
    // next group's pictures by now (without one, a stop drops the pictures kept), so the steps
    // decode on as forward steps always do, and keep their pictures in place of the oldest. Then
    // back again over them; last, forward once more with no memory for pictures.
    const auto forwardFrom = [&](Timing Step::*side) {
        if (refillMs == 0)
            rig.nav.Stop();
        TimedSeek(rig, end - count - 1);
        const long faults = MinorFaults();
        for (auto s = steps.rbegin(); s != steps.rend(); ++s)
            wrong += !TimedCommand(rig, "naAvanceFrame", s->frame, (*s).*side);
        return MinorFaults() - faults;
    };
    const long forwardFaults = forwardFrom(&Step::forward);
    int keptAgain = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const int frame = i + 1 < steps.size() ? steps[i + 1].frame : end - count - 1;
        wrong += !TimedCommand(rig, "naReculeFrame", frame, steps[i].backAgain);
        keptAgain += rig.renderer->ShowsStill();
    }
    rig.nav.SetPictureCacheBytes(0);
    const long plainFaults = forwardFrom(&Step::forwardPlain);
    rig.nav.SetPictureCacheBytes(budget);

    // Last, as the user steps back after looking at the picture a seek landed on: from the end of
    // the group again, with nothing kept (a stop drops it all).
    rig.nav.Stop();
    const double lookMs = TimedLook(rig, end, LookLimitMs);
    int keptAfterLooking = 0;
    for (Step &s : steps) {
        wrong += !TimedCommand(rig, "naReculeFrame", s.frame, s.afterLooking);
        keptAfterLooking += rig.renderer->ShowsStill();
    }

    const double duringFillMs = TimedStepDuringFill(rig, end - count - 1);

    for (Step &s : steps)
        failures += !FfmpegSeek(clip, s.frame * frameHns, s.ffmpeg);

    std::printf("%7s %6s %10s %14s %12s %12s %14s %10s\n", "frame", "kept", "back ms", "fwd plain ms",
                "forward ms", "back again", "after looking", "ffmpeg ms");
    for (const Step &s : steps)
        std::printf("%7d %6s %10.1f %14.1f %12.1f %12.1f %14.1f %10.1f\n", s.frame, s.kept ? "yes" : "no",
                    s.back.wallMs, s.forwardPlain.wallMs, s.forward.wallMs, s.backAgain.wallMs,
                    s.afterLooking.wallMs, s.ffmpeg.wallMs);
    std::printf("precise seek to frame %d, mean of %d: no memory for pictures %.1f ms, with it %.1f ms\n",
                end, SeekRounds, Mean(plainMs), Mean(keepingMs));
    PrintSummary("back", steps, &Step::back);
    PrintSummary("fwd plain", steps, &Step::forwardPlain);
    PrintSummary("forward", steps, &Step::forward);
    PrintSummary("back again", steps, &Step::backAgain);
    PrintSummary("looked", steps, &Step::afterLooking);
    PrintSummary("ffmpeg", steps, &Step::ffmpeg);
    const double back = MeanWall(steps, &Step::back), forward = MeanWall(steps, &Step::forward),
                 peer = MeanWall(steps, &Step::ffmpeg);
    std::printf("mean back / mean forward: %.2f; mean ffmpeg / mean back: %.1f\n",
                forward > 0 ? back / forward : 0.0, back > 0 ? peer / back : 0.0);
    std::printf("steps back a second a held key can have: %.1f\n", back > 0 ? 1000.0 / back : 0.0);
    const double plain = MeanWall(steps, &Step::forwardPlain), again = MeanWall(steps, &Step::backAgain);
    std::printf("steps forward with memory for pictures / without: %.2f (pages faulted in: %ld / %ld)\n",
                plain > 0 ? forward / plain : 0.0, forwardFaults, plainFaults);
    std::printf("back again over the frames stepped forward through: %d of %d kept; mean back again / mean "
                "forward: %.2f\n",
                keptAgain, count, forward > 0 ? again / forward : 0.0);
    if (refillMs > 0)
        std::printf("first step back at the end of the next group of pictures (cache memory reused): "
                    "%.1f ms; with it as the first step, mean back / mean forward would be %.2f\n",
                    refillMs,
                    forward > 0 ? (back + (refillMs - steps.front().back.wallMs) / count) / forward : 0.0);
    const double looked = MeanWall(steps, &Step::afterLooking);
    if (lookMs > 0)
        std::printf("after landing, the pictures before were kept in the background in %.0f ms (%d of them "
                    "idle first); steps back after looking: %d of %d kept; mean back after looking / mean "
                    "forward: %.2f\n",
                    lookMs, TPictureFiller::IdleMs, keptAfterLooking, count,
                    forward > 0 ? looked / forward : 0.0);
    else
        std::printf("after landing, the pictures before were not kept within %d ms\n", LookLimitMs);
    std::printf("a step forward while they are being kept: %.1f ms\n", duringFillMs);
    std::printf("pictures kept after the steps back: %zu kB\n", keptBytes >> 10);
    std::printf("wrong frames: %d of %d; ffmpeg failures: %d\n", wrong, 5 * count, failures);
    std::printf("peak RSS of ours: %ld kB; load %.2f\n", PeakKb(), LoadAverage());
    rig.nav.Stop();
    return wrong || failures ? 1 : 0;
}
