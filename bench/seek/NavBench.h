#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What the navigation benchmarks share: timings of either side, the process's figures, and the
// peer's one-process-per-frame decode.

// One operation of either side: wall time and CPU time (every thread of the process) in ms.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

// CPU time so far of RUSAGE_SELF or RUSAGE_CHILDREN, in ms.
double CpuMs(int who);

// Our process's peak memory. The children's figure is left out: a child's peak counts the copy
// of this process it started as, before it became ffmpeg.
long PeakKb();

// Pages our process has faulted in so far: memory touched for the first time.
long MinorFaults();

double LoadAverage();

// The peer: a new process decoding the picture at the target to 32-bit RGB and discarding it.
bool FfmpegSeek(const QString &clip, int64_t targetHns, Timing &timing);

// Frame indices of the key frames of the clip's first video stream, from the packet flags
// (presentation times divided by the frame duration). Empty when ffprobe fails.
std::vector<int> KeyFrames(const QString &clip, int64_t frameHns);

double Median(std::vector<double> values);
double Mean(const std::vector<double> &values);

// The command line both benchmarks take: [OPTION N] [COUNT] [CLIP].
struct BenchArgs {
    int option = -1; // N after OPTION; -1 when not given
    int count = 0;
    QString clip; // the 1080p bench clip by default
};

// Runs Qt offscreen when there is no display to show on. Call before QApplication.
void OffscreenWithoutDisplay();

// Reads `args` (without the program's name); prints `usage` and gives nothing when the count is
// not positive or the clip is missing.
std::optional<BenchArgs> ReadBenchArgs(QStringList args, const QString &option, int defaultCount,
                                       const char *usage);
