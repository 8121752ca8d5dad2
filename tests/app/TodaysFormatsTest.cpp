// The videos phones, cameras and downloads give today, each grabbed by a command-line job and
// compared with the same frame as the ffmpeg command decodes it (which turns rotated video
// upright itself).
#include "KestrinRun.h"
#include "support/FfmpegFrames.h"
#include "support/PictureLook.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// The position text of frame `frame` of a clip at 25 frames a second.
QString Position(int frame)
{
    return QString("0:00:%1:%2").arg(frame / 25, 2, 10, QChar('0')).arg(frame % 25, 2, 10, QChar('0'));
}

// A one-grab job on `path` at `position` into `folder`, as BMP unless `format` names another
// switch; the run as it ended.
KestrinRun GrabJob(const QString &path, const QString &position, const QString &folder,
                   const QString &format = "/eb")
{
    QDir().mkpath(folder);
    return RunKestrin({"/o=" + path, "/savfold=" + folder + "/", "/root=T", "/an", "/dig=3", "/n=1", format,
                       "/StrPos=" + position, "/g", "/quit"},
                      folder + "/config", 60000);
}

} // namespace

// Each kind opens by its content and gives its exact frame, upright and at its upright size, in
// its own colours: VP9 WebM, Sorenson FLV, Theora Ogg, H.263 3GP, AV1 (which FFmpeg's own
// decoder cannot decode without hardware), 10-bit 4:2:2 ProRes, portrait H.264 stored on its
// side with a display matrix of 90 and of 270 degrees, HD H.264 in BT.709 and full-range MJPEG;
// and, as before, AVCHD-style .mts, cover art beside the video, a timecode track and variable
// frame rate (frame 31 is shown from 1.48 s, where 12.5 frames a second have followed 25).
TEST(TodaysFormats, EachKindGrabsTheFrameFfmpegDecodes)
{
    struct Case {
        const char *file;
        int frame; // as FFmpeg counts the pictures
        QSize size;
        QString position = Position(frame);
    };
    const Case cases[] = {
        {"vp9.webm", 27, {320, 240}},          {"flv1.flv", 27, {320, 240}},
        {"theora.ogv", 27, {320, 240}},        {"h263.3gp", 27, {176, 144}},
        {"av1.mp4", 13, {160, 120}},           {"prores_10bit.mov", 13, {320, 240}},
        {"portrait_rotate90.mp4", 31, {180, 320}}, {"portrait_rotate270.mp4", 31, {180, 320}},
        {"h264_bt709_720p.mp4", 13, {1280, 720}},  {"mjpeg_full.avi", 13, {320, 240}},
        {"avchd.mts", 27, {320, 240}},         {"cover_art.mp4", 27, {320, 240}},
        {"timecode.mov", 27, {320, 240}},      {"vfr.mkv", 31, {320, 240}, "0:00:01:12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = TestMedia::Path(c.file);
        const KestrinRun run = GrabJob(path, c.position, dir.path());
        ASSERT_TRUE(run.Clean()) << run.err.toStdString();
        const QImage saved(dir.filePath("T_001.bmp"));
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), c.size);
        ExpectFfmpegFrame(saved, path, c.frame);
    }
}

// The name does not matter: a WebM named .dat opens, and a PNG grab of it holds the same pixels
// as the BMP grab. A file FFmpeg finds no stream in fails the job with its reason, saving nothing.
TEST(TodaysFormats, FilesOpenByTheirContentAndSayWhyWhenTheyCannot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString renamed = dir.filePath("holiday.dat");
    ASSERT_TRUE(QFile::copy(TestMedia::Path("vp9.webm"), renamed));
    ASSERT_TRUE(GrabJob(renamed, Position(27), dir.filePath("bmp")).Clean());
    const KestrinRun png = GrabJob(renamed, Position(27), dir.filePath("png"), "/ep");
    ASSERT_TRUE(png.Clean()) << png.err.toStdString();
    const QImage bmpGrab(dir.filePath("bmp/T_001.bmp")), pngGrab(dir.filePath("png/T_001.png"));
    ASSERT_FALSE(pngGrab.isNull());
    EXPECT_EQ(pngGrab.convertToFormat(QImage::Format_RGB32), bmpGrab.convertToFormat(QImage::Format_RGB32));

    const QString notes = dir.filePath("notes.mp4");
    WriteBytes(notes, "Shopping: milk, bread, a new camera.\n");
    const KestrinRun refused = GrabJob(notes, Position(1), dir.filePath("none"));
    EXPECT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains("Cannot open " + notes + ": no video or audio stream found"))
        << refused.err.toStdString();
    EXPECT_TRUE(QDir(dir.filePath("none")).entryList({"T_*"}, QDir::Files).isEmpty());
}

// An HDR10 clip (PQ, BT.2020, HEVC 10-bit) made from an SDR clip is tone-mapped back to SDR
// BT.709: its grab keeps the saturation and the contrast (the spread of the luma) of the SDR
// picture within 25 % (here about 5 % and 15 % less). With the setting off (-hdr) the picture is
// converted as it is, grey and dim: less than half the saturation and two thirds of the contrast.
TEST(TodaysFormats, AnHdrGrabLooksLikeTheSdrPictureItWasMadeFrom)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hdr = TestMedia::Path("hdr_pq.mkv");
    const KestrinRun mapped = GrabJob(hdr, Position(12), dir.filePath("mapped"));
    ASSERT_TRUE(mapped.Clean()) << mapped.err.toStdString();
    const KestrinRun asItIs = GrabJob(hdr, Position(12), dir.filePath("off"), "-hdr");
    ASSERT_TRUE(asItIs.Clean()) << asItIs.err.toStdString();
    const QImage saved(dir.filePath("mapped/T_001.bmp")), unmapped(dir.filePath("off/T_001.bmp"));
    ASSERT_EQ(saved.size(), QSize(320, 180));
    const auto sdr = FfmpegFrames(TestMedia::Path("sdr_source.mp4"), 12, 1, saved.size());
    ASSERT_EQ(sdr.size(), 1u);
    const Look grabbed = LookOf(saved), source = LookOf(sdr[0]), raw = LookOf(unmapped);
    EXPECT_NEAR(grabbed.saturation / source.saturation, 1.0, 0.25)
        << grabbed.saturation << " against " << source.saturation;
    EXPECT_NEAR(grabbed.contrast / source.contrast, 1.0, 0.25) << grabbed.contrast << " against " << source.contrast;
    EXPECT_LT(raw.saturation / source.saturation, 0.5) << raw.saturation;
    EXPECT_LT(raw.contrast / source.contrast, 0.67) << raw.contrast;
}
