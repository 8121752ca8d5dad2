#include "PlaybackRig.h"
#include "support/MediaFacts.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(DamagedMedia, FilesNoFilterCanReadFailWithACodeAndLeaveTheGraphEmpty)
{
    struct Case {
        std::string path;
        HRESULT expected;
    };
    const Case cases[] = {
        {TestMedia::Path(MediaFacts::EmptyMp4).toStdString(), VFW_E_UNKNOWN_FILE_TYPE},
        {"/nonexistent/clip.mp4", E_FILE_NOT_FOUND},
        {"/etc/passwd", VFW_E_UNKNOWN_FILE_TYPE},
    };
    for (const Case &c : cases) {
        Graph graph;
        FilterPtr source;
        EXPECT_EQ(graph.AddSourceFilter(c.path, "", source), c.expected) << c.path;
        EXPECT_FALSE(source);
        EXPECT_TRUE(graph.Filters().empty());
    }
}

// Damaged files play to a clean end: what can be decoded is shown, the rest is skipped.
TEST(DamagedMedia, PlaysCutAndScrambledFilesToACleanEnd)
{
    struct Case {
        const char *file;
        int64_t minPictures, maxPictures;
    };
    const Case cases[] = {
        {MediaFacts::TruncatedIndexFirstMp4, 1, MediaFacts::H264Aac.video->frames - 1},
        {MediaFacts::TruncatedNoIndexMp4, 0, MediaFacts::H264Aac.video->frames - 1},
        {MediaFacts::GarbageMiddleMpg, MediaFacts::Mpeg2Ps.video->frames / 2,
         MediaFacts::Mpeg2Ps.video->frames},
        {MediaFacts::TruncatedDv, MediaFacts::TruncatedDvWholeFrames, MediaFacts::TruncatedDvWholeFrames + 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        PlaybackRig rig;
        const HRESULT built = rig.Build(TestMedia::Path(c.file));
        if (FAILED(built)) {
            // Only a file cut before any picture may be unreadable.
            EXPECT_EQ(c.minPictures, 0);
            continue;
        }
        ASSERT_EQ(rig.graph.SetSyncSource(nullptr), S_OK);
        ASSERT_TRUE(rig.RunToCompletion(30000));
        ASSERT_TRUE(rig.video);
        const int64_t pictures = rig.video->Stats().rendered;
        EXPECT_GE(pictures, c.minPictures);
        EXPECT_LE(pictures, c.maxPictures);
        EXPECT_EQ(rig.graph.Stop(), S_OK);
    }
}

// An MP4 track whose sample table lists no sample (its 'stsz' entries zeroed) has no packet to
// deliver: its stream ends at once, so a pause settles on the other stream's first sample instead
// of waiting for a picture that never comes while the reader blocks on the sound's full queue.
TEST(DamagedMedia, ATrackWithoutSamplesEndsAtOnceSoAPauseSettles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes = ReadBytes(TestMedia::Path(MediaFacts::H264Aac.file));
    const qsizetype table = bytes.indexOf("stsz"); // the video track's comes first
    ASSERT_GT(table, 0);
    bytes.replace(table + 4, 256, QByteArray(256, '\0'));
    const QString path = dir.filePath("no-video-samples.mp4");
    WriteBytes(path, bytes);

    PlaybackRig rig;
    ASSERT_EQ(rig.Build(path), S_OK);
    ASSERT_TRUE(rig.video);
    ASSERT_EQ(rig.audio.size(), 1u);
    EXPECT_TRUE(SUCCEEDED(rig.graph.Pause()));
    FILTER_STATE state;
    EXPECT_EQ(rig.graph.GetState(3000, state), S_OK);
    EXPECT_EQ(state, State_Paused);
    EXPECT_EQ(rig.video->Stats().rendered, 0);
    EXPECT_EQ(rig.graph.Stop(), S_OK);
}
