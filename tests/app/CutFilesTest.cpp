// Files cut short, as a copy that broke off or a card pulled out too soon leaves them: the program
// shows what the file still holds, to its last picture, and says where it ends.
#include "KestrinRun.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// A one-grab job on `path`: `go` (a switch that moves to the frame), then the grab, as T_001.bmp in
// `folder`.
KestrinRun GrabJob(const QString &path, const QString &go, const QString &folder)
{
    QDir().mkpath(folder);
    return RunKestrin({"/o=" + path, "/savfold=" + folder + "/", "/root=T", "/an", "/dig=3", "/n=1", "/eb", go,
                       "/g", "/quit"},
                      folder + "/config", 60000);
}

// The frame of a 25-per-second clip a position text "H:MM:SS:FF" names; -1 when there is none.
int FrameOf(const QString &position)
{
    const QStringList parts = position.split(':');
    return parts.size() == 4 ? ((parts[0].toInt() * 60 + parts[1].toInt()) * 60 + parts[2].toInt()) * 25 +
                                   parts[3].toInt()
                             : -1;
}

} // namespace

// An MP4 whose index comes first, cut in the middle of its media: the index promises 10 s. The
// job says where the file really ends; the end, and a position past it, give that last picture,
// FFmpeg's last; a whole file says nothing of the kind.
TEST(CutFiles, AFileThatEndsEarlySaysWhereAndItsEndIsItsLastPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = TestMedia::Path(MediaFacts::TruncatedIndexFirstMp4);
    const KestrinRun atEnd = GrabJob(path, "/end", dir.filePath("end"));
    ASSERT_TRUE(atEnd.Clean()) << atEnd.err.toStdString();
    const QRegularExpressionMatch said =
        QRegularExpression("the file ends at (\\d:\\d\\d:\\d\\d:\\d\\d); it may be cut short").match(atEnd.err);
    ASSERT_TRUE(said.hasMatch()) << atEnd.err.toStdString();
    const int last = FrameOf(said.captured(1));
    EXPECT_GT(last, 25 * 3); // about half of the 10 s remain
    EXPECT_LT(last, 25 * 7);
    const QImage end(dir.filePath("end/T_001.bmp"));
    ASSERT_FALSE(end.isNull());
    QImage ffmpegLast, ffmpegBeforeLast;
    ASSERT_TRUE(FfmpegEveryFrame(path, end.size(), [&](int, const QImage &decoded) {
        ffmpegBeforeLast = ffmpegLast;
        ffmpegLast = decoded.copy();
    }));
    EXPECT_LT(MeanDifference(end, ffmpegLast), 6.0);
    EXPECT_LT(MeanDifference(end, ffmpegLast), MeanDifference(end, ffmpegBeforeLast));

    const KestrinRun past = GrabJob(path, "/StrPos=0:00:08:00", dir.filePath("past"));
    ASSERT_TRUE(past.Clean()) << past.err.toStdString();
    EXPECT_EQ(MeanDifference(QImage(dir.filePath("past/T_001.bmp")), end), 0.0);

    const KestrinRun whole = GrabJob(TestMedia::Path(MediaFacts::H264Aac.file), "/end", dir.filePath("whole"));
    ASSERT_TRUE(whole.Clean()) << whole.err.toStdString();
    EXPECT_FALSE(whole.err.contains("cut short")) << whole.err.toStdString();
}

// Raw DV cut inside a frame: the part of the frame there is decodes as FFmpeg decodes it, the rest
// filled in from the frame before (or left blank when there is none): a last frame one byte
// short, and a file of half a frame.
TEST(CutFiles, APartialDvFrameIsShownAsFfmpegShowsIt)
{
    struct Case {
        const char *name;
        qsizetype keep; // bytes of the clip kept
        const char *go;
        int frame; // as FFmpeg counts the frames of the cut file
    };
    const qsizetype frameBytes = MediaFacts::DvFrameBytes625;
    const int frames = MediaFacts::DvPal.video->frames;
    const Case cases[] = {
        {"last-frame-one-byte-short.dv", frames * frameBytes - 1, "/end", frames - 1},
        {"half-a-frame.dv", frameBytes / 2, "/StrPos=0:00:00:00", 0},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray clip = ReadBytes(TestMedia::Path(MediaFacts::DvPal.file));
    ASSERT_EQ(clip.size(), frames * frameBytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(c.name);
        WriteBytes(path, clip.left(c.keep));
        const QString folder = dir.filePath(QString(c.name) + ".images");
        const KestrinRun run = GrabJob(path, c.go, folder);
        ASSERT_TRUE(run.Clean()) << run.err.toStdString();
        const QImage saved(folder + "/T_001.bmp");
        ASSERT_FALSE(saved.isNull());
        ExpectFfmpegFrame(saved, path, c.frame);
    }
}
