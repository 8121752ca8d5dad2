/*
 * Decodes clips with the ffmpeg command to get reference pictures and compares them with pictures
 * the program saved. FfmpegFrames gathers the whole raw output through ProgramOutput and then cuts
 * it into images. FfmpegEveryFrame instead streams pictures through a RunProgram callback,
 * rebuilding each one from pipe pieces. ExpectFfmpegFrame builds on FfmpegFrames and
 * MeanDifference.
 */
#include "FfmpegFrames.h"

#include "RunProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

std::vector<QImage> FfmpegFrames(const QString &path, int first, int count, QSize size)
{
    // The select filter picks frames by decoded index (the commas are escaped for filter syntax),
    // and passthrough keeps ffmpeg from adding or dropping frames. For example, first=4 and
    // count=3 give between(n,4,6) and -frames:v 3.
    const QByteArray bytes =
        ProgramOutput("ffmpeg", {"-v", "error", "-i", path, "-map", "0:v:0", "-vf",
                                 QString("select=between(n\\,%1\\,%2),scale=%3:%4:flags=bicubic")
                                     .arg(first)
                                     .arg(first + count - 1)
                                     .arg(size.width())
                                     .arg(size.height()),
                                 "-vsync", "passthrough", "-frames:v", QString::number(count), "-f",
                                 "rawvideo", "-pix_fmt", "rgb24", "-"});
    // RGB24 takes 3 bytes per pixel, so 160x120 gives 57600 bytes. The loop condition drops a
    // trailing partial frame.
    const qsizetype frameBytes = qsizetype(size.width()) * size.height() * 3;
    std::vector<QImage> frames;
    for (qsizetype at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
        frames.push_back(QImage(reinterpret_cast<const uchar *>(bytes.constData() + at), size.width(),
                                size.height(), size.width() * 3, QImage::Format_RGB888)
                             .copy());
    return frames;
}

bool FfmpegEveryFrame(const QString &path, QSize size, const std::function<void(int, const QImage &)> &take)
{
    // ffmpeg waits while `take` compares each picture, so the run lasts as long as the test's work.
    constexpr int TakeAllMs = 600'000;
    const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
    QByteArray picture;
    int index = 0;
    const auto collect = [&](QByteArrayView piece) {
        while (!piece.isEmpty()) {
            // Pipe pieces do not line up with pictures. With 1000-byte pictures, 900 bytes held
            // and a 300-byte piece, 100 bytes finish the picture and the other 200 start the next
            // one.
            const qsizetype part = std::min(piece.size(), bytes - picture.size());
            picture.append(piece.first(part));
            piece = piece.sliced(part);
            if (picture.size() == bytes) {
                // The image wraps `picture`'s buffer, which is cleared straight after, so it is
                // only valid inside `take`.
                take(index++, QImage(reinterpret_cast<const uchar *>(picture.constData()), size.width(),
                                     size.height(), QImage::Format_RGB32));
                picture.clear();
            }
        }
    };
    const bool ok = RunProgram("ffmpeg",
                               {"-v", "error", "-i", path, "-map", "0:v:0", "-f", "rawvideo", "-pix_fmt",
                                "bgra", "-vsync", "passthrough", "-"},
                               collect, {}, TakeAllMs);
    return ok && index > 0;
}

double MeanDifference(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    // 255 is the largest possible mean, so pictures of different sizes never pass.
    if (x.size() != y.size())
        return 255;
    int64_t sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row), *q = y.constScanLine(row);
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(p[i] - q[i]);
    }
    // For example, a 2x1 picture whose only differing byte is off by 30 gives 30 / 6 = 5.
    return double(sum) / (double(x.width()) * x.height() * 3);
}

void ExpectFfmpegFrame(const QImage &saved, const QString &path, int frame)
{
    // Frame 0 gives first=0 and count 2. Frame 5 gives first=4, count 3 and at=1.
    const int first = std::max(frame - 1, 0);
    const auto reference = FfmpegFrames(path, first, frame + 2 - first, saved.size());
    const size_t at = size_t(frame - first);
    ASSERT_GT(reference.size(), at) << "ffmpeg decodes no frame " << frame;
    const double here = MeanDifference(saved, reference[at]);
    EXPECT_LT(here, 6.0);
    for (size_t i = 0; i < reference.size(); ++i)
        if (i != at)
            EXPECT_LT(here, MeanDifference(saved, reference[i])) << "nearer frame " << first + int(i);
    // The 4 rightmost columns are checked on their own, because within the whole-picture mean
    // their share is too small to show a wrong strip.
    const QRect edge(saved.width() - 4, 0, 4, saved.height());
    EXPECT_LT(MeanDifference(saved.copy(edge), reference[at].copy(edge)), 6.0);
}
