/*
 * Holds the helpers the navigation benchmarks share: process figures from getrusage and
 * getloadavg, the ffmpeg and ffprobe child processes, median and mean, and the command-line
 * reader. FfmpegSeek takes the children's CPU time before and after each child, and the difference
 * is that child's share, because RUSAGE_CHILDREN counts only children that have ended and been
 * waited for.
 */
#include "NavBench.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

double CpuMs(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    // User and system time are summed. Seconds times 1e3 plus microseconds over 1e3 give ms, so 1
    // s and 250000 µs make 1250 ms.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kilobytes.
    return usage.ru_maxrss;
}

long MinorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double LoadAverage()
{
    double load[1] = {0};
    // -1 means the load average could not be read.
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

bool FfmpegSeek(const QString &clip, int64_t targetHns, Timing &timing)
{
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-ss", QString::number(targetHns / 1e7, 'f', 7), "-i", clip, "-frames:v",
                  "1", "-f", "rawvideo", "-pix_fmt", "bgra", "-y", "/dev/null"});
    // A timeout, a crash or a nonzero exit counts as failure, and the timing is still filled in.
    const bool ok = ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
                    ffmpeg.exitCode() == 0;
    timing.wallMs = timer.nsecsElapsed() / 1e6;
    timing.cpuMs = CpuMs(RUSAGE_CHILDREN) - cpu;
    return ok;
}

std::vector<int> KeyFrames(const QString &clip, int64_t frameHns)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                              "packet=pts_time,flags", "-of", "csv=p=0", clip});
    std::vector<int> keys;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return keys;
    for (const QByteArray &line : ffprobe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() >= 2 && fields[1].startsWith('K'))
            keys.push_back(int(std::llround(fields[0].toDouble() * 1e7 / double(frameHns))));
    }
    // Sorted so that callers can binary-search the indices.
    std::sort(keys.begin(), keys.end());
    return keys;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // With an even count, the two middle values are averaged: {1,2,3,4} gives 2.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Mean(const std::vector<double> &values)
{
    return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

void OffscreenWithoutDisplay()
{
    // The offscreen platform is set only when nothing is set, so a user's choice stands.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

std::optional<BenchArgs> ReadBenchArgs(QStringList args, const QString &option, int defaultCount,
                                       const char *usage)
{
    BenchArgs read;
    // The option is recognised only as the first two arguments.
    if (args.size() >= 2 && args[0] == option) {
        read.option = args[1].toInt();
        args = args.mid(2);
    }
    read.count = args.size() > 0 ? args[0].toInt() : defaultCount;
    read.clip = args.size() > 1 ? args[1] : QStringLiteral(KESTRIN_BENCH_MEDIA_DIR "/h264_1080p_gop250.mp4");
    // A count that is not a number reads as 0 and falls through to the usage message.
    if (read.count > 0 && QFileInfo::exists(read.clip))
        return read;
    std::fprintf(stderr, "usage: %s; missing %s? (ninja bench_media)\n", usage, qPrintable(read.clip));
    return std::nullopt;
}
