/*
 * Checks that the generated damaged media files carry the defects they were built with. ffprobe,
 * run through FfProbe, must report errors or short packet counts for them. Each damaged file is
 * also compared byte by byte with the intact clip it was made from, so every damaged region is
 * known.
 */
#include "FfProbe.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace MediaFacts;

namespace
{

// Reads stream 0's nb_read_packets, which the ffprobe JSON holds as a string. The callers use
// stream 0 as the video stream.
int VideoPackets(const FfProbe &probe)
{
    return probe.Streams()[0].toObject()["nb_read_packets"].toString().toInt();
}

TEST(Damaged, FilesWithoutAnIndexDoNotOpen)
{
    for (const char *name : {TruncatedNoIndexMp4, EmptyMp4}) {
        const QString path = TestMedia::Path(name);
        ASSERT_TRUE(QFile::exists(path)) << name;
        const FfProbe probe = FfProbe::Streams(path);
        EXPECT_FALSE(probe.Succeeded()) << name;
        EXPECT_TRUE(probe.Errors().contains("moov atom not found")) << qPrintable(probe.Errors());
    }
    // The empty MP4 has zero bytes. The file without an index is shorter than the intact H.264
    // clip.
    EXPECT_EQ(QFile(TestMedia::Path(EmptyMp4)).size(), 0);
    EXPECT_LT(QFile(TestMedia::Path(TruncatedNoIndexMp4)).size(),
              QFile(TestMedia::Path(H264Aac.file)).size());
}

TEST(Damaged, TruncatedMp4WithItsIndexFirstPromisesMoreThanItHolds)
{
    const FfProbe probe = FfProbe::Streams(TestMedia::Path(TruncatedIndexFirstMp4));
    ASSERT_TRUE(probe.Succeeded()) << qPrintable(probe.Errors());
    // The index at the front still states the full clip's duration, within 0.1 seconds.
    EXPECT_NEAR(probe.Format()["duration"].toString().toDouble(), H264Aac.durationSeconds, 0.1);
    const int packets = VideoPackets(probe);
    EXPECT_GT(packets, 0);
    // Less than three quarters of the intact clip's frames can be read, even though the stated
    // duration is whole.
    EXPECT_LT(packets, H264Aac.video->frames * 3 / 4);
    EXPECT_TRUE(probe.Errors().contains("partial file")) << qPrintable(probe.Errors());
}

TEST(Damaged, ProgramStreamWithNoiseInTheMiddleLosesPicturesAndFailsToDecode)
{
    const QString path = TestMedia::Path(GarbageMiddleMpg);
    const QByteArray damaged = ReadBytes(path);
    const QByteArray intact = ReadBytes(TestMedia::Path(Mpeg2Ps.file));
    // The sizes are equal, so the noise overwrites bytes in place instead of inserting them.
    ASSERT_EQ(damaged.size(), intact.size());
    // The noise starts at the midpoint and is GarbageBytes long; the bytes before and after it are
    // unchanged.
    const qint64 middle = intact.size() / 2;
    EXPECT_EQ(damaged.left(middle), intact.left(middle));
    EXPECT_NE(damaged.mid(middle, GarbageBytes), intact.mid(middle, GarbageBytes));
    EXPECT_EQ(damaged.mid(middle + GarbageBytes), intact.mid(middle + GarbageBytes));

    const FfProbe probe = FfProbe::Streams(path);
    ASSERT_TRUE(probe.Succeeded()) << qPrintable(probe.Errors());
    EXPECT_LT(VideoPackets(probe), Mpeg2Ps.video->frames);

    QProcess ffmpeg;
    // Decodes to the null muxer at error level, so any text on stderr is a decoding error. It is
    // given 60 seconds to finish.
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-f", "null", "-"});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    EXPECT_FALSE(ffmpeg.readAllStandardError().isEmpty()) << "decoding reports the damage";
}

TEST(Damaged, TruncatedDvEndsInAPartialFrame)
{
    const QByteArray truncated = ReadBytes(TestMedia::Path(TruncatedDv));
    const QByteArray intact = ReadBytes(TestMedia::Path(DvPal.file));
    // The expected size is the whole frames times the 625 frame size, plus the partial bytes of
    // the cut frame.
    const qint64 whole = TruncatedDvWholeFrames * qint64(DvFrameBytes625);
    ASSERT_EQ(truncated.size(), whole + qint64(TruncatedDvPartialBytes));
    EXPECT_NE(truncated.size() % qint64(DvFrameBytes625), 0);
    EXPECT_EQ(truncated, intact.left(truncated.size()));

    const FfProbe probe = FfProbe::Streams(TestMedia::Path(TruncatedDv));
    ASSERT_TRUE(probe.Succeeded()) << qPrintable(probe.Errors());
    // Allows one packet more than the whole frames, in case the demuxer also gives out the partial
    // frame.
    EXPECT_LE(VideoPackets(probe), TruncatedDvWholeFrames + 1);
}

} // namespace
