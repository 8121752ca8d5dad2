#include "NavRig.h"
#include "StreamRig.h"
#include "media/PictureFiller.h"
#include "media/PositionText.h"
#include "platform/graph/VideoDecoderFilter.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

// Steps back on long groups of pictures are shown from the decoder's cache of decoded pictures;
// every picture must be the one a fresh decode of that frame gives.

namespace
{

void Execute(TNavMan &nav, const char *name)
{
    nav.FindByInternalId(QLatin1String(name))->trigger();
}

// The pictures a navigation manager that keeps no pictures shows at these frames, each reached
// by a precise seek of its own: what a fresh decode gives.
std::map<int, QImage> FreshPictures(const QString &path, const std::set<int> &frames)
{
    NavRig fresh;
    fresh.nav.SetPictureCacheBytes(0);
    std::map<int, QImage> pictures;
    if (!fresh.Open(path))
        return pictures;
    for (int frame : frames) {
        fresh.nav.PreciseSeek(frame * fresh.nav.FrameDuration);
        if (fresh.frames->CurrentTime == frame * fresh.nav.FrameDuration)
            pictures[frame] = fresh.Picture().copy();
    }
    return pictures;
}

// What one step showed.
struct Shown {
    int frame;
    QImage picture;
    bool fromCache;
};

// Runs `steps` ("naReculeFrame", "naAvanceFrame") from the precise position `start`; each step
// must land on the frame before or after. `afterEach` looks at the rig after every step.
std::vector<Shown> StepFrom(NavRig &rig, int start, const std::vector<const char *> &steps,
                            const std::function<void(int frame)> &afterEach = nullptr)
{
    TNavMan &nav = rig.nav;
    const int64_t d = nav.FrameDuration;
    nav.PreciseSeek(start * d);
    std::vector<Shown> shown{{start, rig.Picture().copy(), false}};
    for (const char *step : steps) {
        const int frame =
            shown.back().frame + (QLatin1String(step) == QLatin1String("naReculeFrame") ? -1 : 1);
        Execute(nav, step);
        EXPECT_EQ(rig.frames->CurrentTime, frame * d) << step << " to " << frame;
        EXPECT_EQ(nav.CurrentPosition(), frame * d) << step << " to " << frame;
        EXPECT_EQ(nav.GraphState(), 2);
        shown.push_back({frame, rig.Picture().copy(), rig.renderer->ShowsStill()});
        if (afterEach)
            afterEach(frame);
    }
    return shown;
}

std::vector<const char *> Backs(int count)
{
    return std::vector<const char *>(size_t(count), "naReculeFrame");
}

int FromCache(const std::vector<Shown> &shown)
{
    int count = 0;
    for (const Shown &s : shown)
        count += s.fromCache;
    return count;
}

// Every picture shown is bit for bit the fresh decode's.
void ExpectFresh(const QString &path, const std::vector<Shown> &shown)
{
    std::set<int> frames;
    for (const Shown &s : shown)
        frames.insert(s.frame);
    const std::map<int, QImage> fresh = FreshPictures(path, frames);
    ASSERT_EQ(fresh.size(), frames.size());
    for (const Shown &s : shown)
        EXPECT_TRUE(s.picture == fresh.at(s.frame)) << "frame " << s.frame << (s.fromCache ? " (kept)" : "");
}

// Lands on `frame` and looks at it until the pictures before it are kept in the background.
bool LookAt(NavRig &rig, int frame)
{
    const int64_t d = rig.nav.FrameDuration;
    rig.nav.PreciseSeek(frame * d);
    return StreamRig::PumpUntil(
        [&] { return rig.nav.VideoDecoder()->Cache().Holds((frame - 1) * d - d / 2); }, 10000);
}

// Lands on `frame` and looks at it until the filling of the pictures before it is under way.
bool FillingFrom(NavRig &rig, int frame)
{
    rig.nav.PreciseSeek(frame * rig.nav.FrameDuration);
    return StreamRig::PumpUntil([&] { return rig.nav.PictureFiller().Filling(); }, 5000);
}

} // namespace

// From the last frame of a clip back to its first, one frame at a time: every picture is FFmpeg's
// decode of that frame (closer to it than to either neighbour), most come from the cache, and a
// sample of them is bit for bit what a fresh precise seek shows.
TEST(StepBack, ThroughWholeGroupsOfPicturesShowsFfmpegsFrames)
{
    struct Case {
        const MediaFacts::ClipFacts &clip;
        int gop;
    };
    const Case cases[] = {{MediaFacts::H264Aac, MediaFacts::LongGopFrames}, {MediaFacts::Mpeg2Ps, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip.file);
        const QString path = TestMedia::Path(c.clip.file);
        NavRig rig;
        ASSERT_TRUE(rig.Open(path));
        const int last = c.clip.video->frames - 2; // the frame before the last
        const std::vector<Shown> shown = StepFrom(rig, last, Backs(last));
        ASSERT_EQ(shown.back().frame, 0);
        // Each group decodes twice at most: its key frame, and once to fill the cache.
        const int groups = last / c.gop + 1;
        EXPECT_GE(FromCache(shown), last - 2 * groups);

        std::map<int, const QImage *> byFrame;
        for (const Shown &s : shown)
            byFrame[s.frame] = &s.picture;
        std::map<int, std::map<int, double>> differences; // frame shown -> ffmpeg frame -> difference
        const QSize size(c.clip.video->width, c.clip.video->height);
        ASSERT_TRUE(FfmpegEveryFrame(path, size, [&](int index, const QImage &decoded) {
            for (int frame : {index - 1, index, index + 1})
                if (byFrame.count(frame))
                    differences[frame][index] = MeanDifference(*byFrame[frame], decoded);
        }));
        ASSERT_EQ(differences.size(), byFrame.size());
        for (const auto &[frame, against] : differences) {
            EXPECT_LT(against.at(frame), 4.0) << "frame " << frame;
            for (int neighbour : {frame - 1, frame + 1}) {
                if (against.count(neighbour)) {
                    EXPECT_LT(against.at(frame), against.at(neighbour)) << "frame " << frame;
                }
            }
        }

        std::vector<Shown> sample;
        for (const Shown &s : shown)
            if (s.frame % 9 == 0 || s.frame % c.gop == c.gop - 1)
                sample.push_back(s);
        ExpectFresh(path, sample);
    }
}

// A budget of a few pictures: the cache never holds more, steps back still come from it between
// refills, steps forward again through pictures it let go of decode them, and every picture is
// the fresh decode's.
TEST(StepBack, ATinyBudgetStaysWithinItAndShowsTheRightPictures)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    // Showing a kept picture converts it (4 bytes a pixel), a full cache swapping its oldest has
    // two more in flight and the picture filler's decoder holds more; what is left holds about
    // three 640 x 360 pictures.
    constexpr size_t Converted = 640 * 360 * 4, Decoded = 640 * 360 * 3 / 2;
    constexpr int Reserved = VideoDecoderFilter::InFlightPictures + TPictureFiller::CodecPictures;
    constexpr size_t Budget = Converted + (Reserved + 3) * Decoded;
    rig.nav.SetPictureCacheBytes(Budget);
    std::vector<const char *> steps = Backs(20);
    steps.insert(steps.end(), 12, "naAvanceFrame");
    const std::vector<Shown> shown = StepFrom(rig, 200, steps, [&](int frame) {
        ASSERT_NE(rig.nav.VideoDecoder(), nullptr);
        const PictureCache &cache = rig.nav.VideoDecoder()->Cache();
        EXPECT_LE(cache.Bytes() + Converted + Reserved * cache.LastPictureBytes(), Budget)
            << "frame " << frame;
        EXPECT_GT(cache.Count(), 0u) << "frame " << frame;
    });
    const int kept = FromCache(shown);
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 20) << "the budget cannot hold 20 pictures";
    ExpectFresh(path, shown);
}

// Once a step back has filled the cache, the pictures stepped forward through are kept in the
// memory of the oldest, so steps back over them, down to the one the first step back landed on,
// are all shown from the cache, each the fresh decode's.
TEST(StepBack, StepsBackOverPicturesSteppedForwardThroughAreKept)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    // A dozen pictures, and what showing them and the picture filler take.
    rig.nav.SetPictureCacheBytes((20 + TPictureFiller::CodecPictures) * 640 * 360 * 3 / 2);
    std::vector<const char *> steps{"naReculeFrame"};
    steps.insert(steps.end(), 6, "naAvanceFrame");
    steps.insert(steps.end(), 6, "naReculeFrame");
    const std::vector<Shown> shown = StepFrom(rig, 130, steps);
    ASSERT_EQ(shown.back().frame, 129);
    for (size_t i = 8; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i].fromCache) << "frame " << shown[i].frame;
    ExpectFresh(path, shown);
}

// Back and forth across the boundary between two groups of pictures (key frame at 50): the
// pictures, positions and position texts are those of a fresh decode, and playing from a picture
// shown from the cache goes on from that picture, not from where the stream was held.
TEST(StepBack, AlternatingStepsAroundAGroupBoundary)
{
    const QString path = TestMedia::Path(MediaFacts::H264Minute.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    TNavMan &nav = rig.nav;
    QString text;
    nav.OnDisplayTime = [&](const QString &t) { text = t; };
    const char *B = "naReculeFrame", *F = "naAvanceFrame";
    const std::vector<Shown> shown =
        StepFrom(rig, 53, {B, B, B, B, F, F, B, F, F, F, B, B, B, B, B, F, B, B});
    NavRig::Pump();
    EXPECT_EQ(text, PositionText(shown.back().frame * nav.FrameDuration, nav.FrameDuration));
    EXPECT_GT(FromCache(shown), 5);
    ExpectFresh(path, shown);

    ASSERT_TRUE(rig.renderer->ShowsStill()) << "the last step back came from the cache";
    const int still = shown.back().frame;
    ASSERT_TRUE(nav.Play());
    // The next frame is due 200 ms after the first: the first presented is on hand before.
    StreamRig::PumpUntil([&] { return rig.renderer->LastPresented().has_value(); }, 2000);
    const auto presented = rig.renderer->LastPresented();
    ASSERT_TRUE(presented.has_value());
    EXPECT_EQ(rig.frames->PositionOf(*presented), still * nav.FrameDuration);
    nav.Pause();
}

// The budget set to nothing while a kept picture is on show: the steps forward from it decode the
// frames between it and where the stream was held, instead of going on from there.
TEST(StepBack, NoBudgetOnAKeptPictureStepsForwardThroughEveryFrame)
{
    const QString path = TestMedia::Path(MediaFacts::H264Minute.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    const char *B = "naReculeFrame", *F = "naAvanceFrame";
    const std::vector<Shown> shown = StepFrom(rig, 40, {B, B, B, F, F, F}, [&](int frame) {
        if (frame == 37) {
            ASSERT_TRUE(rig.renderer->ShowsStill());
            rig.nav.SetPictureCacheBytes(0);
            EXPECT_EQ(rig.nav.VideoDecoder()->Cache().Count(), 0u);
        }
    });
    ExpectFresh(path, shown);
}

// Stopping the graph, as closing a file does, lets go of every picture kept; the next step back
// decodes again and still shows the right picture.
TEST(StepBack, StoppingDropsThePicturesKept)
{
    const QString path = TestMedia::Path(MediaFacts::Mpeg2Ps.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    TNavMan &nav = rig.nav;
    nav.PreciseSeek(40 * nav.FrameDuration);
    Execute(nav, "naReculeFrame"); // decodes from the key frame, keeping the pictures before it
    Execute(nav, "naReculeFrame");
    VideoDecoderFilter *decoder = nav.VideoDecoder();
    ASSERT_NE(decoder, nullptr);
    ASSERT_GT(decoder->Cache().Count(), 0u);
    ASSERT_TRUE(rig.renderer->ShowsStill());

    ASSERT_TRUE(nav.Stop());
    EXPECT_EQ(decoder->Cache().Count(), 0u);
    EXPECT_EQ(decoder->Cache().Bytes(), 0u);
    EXPECT_FALSE(rig.renderer->ShowsStill());

    ASSERT_TRUE(nav.Pause());
    nav.PreciseSeek(38 * nav.FrameDuration);
    EXPECT_FALSE(rig.renderer->ShowsStill());
    ExpectFresh(path, {{38, rig.Picture().copy(), false}});
}

// Streams of key frames only reach any picture at once: steps back on them keep nothing and show
// the fresh decode's pictures.
TEST(StepBack, KeyFrameOnlyStreamsKeepNothing)
{
    for (const char *file : {MediaFacts::DvPal.file, MediaFacts::DvPalType1.file}) {
        SCOPED_TRACE(file);
        const QString path = TestMedia::Path(file);
        NavRig rig;
        ASSERT_TRUE(rig.Open(path));
        const std::vector<Shown> shown = StepFrom(rig, 30, Backs(10));
        VideoDecoderFilter *decoder = rig.nav.VideoDecoder();
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->Cache().Count(), 0u);
        EXPECT_EQ(FromCache(shown), 0);
        ExpectFresh(path, shown);
    }
}

// Looking at the picture a seek landed on, the pictures before it are filled in the background,
// within the budget, so every step back from it is shown at once, each the fresh decode's: on
// H.264 in MP4 (one source filter) and MPEG-2 in a program stream (file source and splitter).
TEST(StepBack, PicturesBeforeOneLookedAtAreFilledIn)
{
    constexpr size_t Converted = 640 * 360 * 4, Decoded = 640 * 360 * 3 / 2;
    constexpr int Reserved = VideoDecoderFilter::InFlightPictures + TPictureFiller::CodecPictures;
    struct Case {
        const MediaFacts::ClipFacts &clip;
        int frame, backs;
        size_t budget;
    };
    // Down to the picture after the group's key frame at most: a seek reaches that one at once.
    const Case cases[] = {
        {MediaFacts::H264Aac, MediaFacts::LongGopFrames - 1, 8, Converted + (Reserved + 12) * Decoded},
        {MediaFacts::Mpeg2Ps, 47, 10, PictureCache::DefaultBudgetBytes}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clip.file);
        const QString path = TestMedia::Path(c.clip.file);
        NavRig rig;
        ASSERT_TRUE(rig.Open(path));
        rig.nav.SetPictureCacheBytes(c.budget);
        ASSERT_TRUE(LookAt(rig, c.frame));
        EXPECT_FALSE(rig.nav.PictureFiller().Filling());
        const PictureCache &cache = rig.nav.VideoDecoder()->Cache();
        EXPECT_LE(cache.Bytes() + Converted + Reserved * cache.LastPictureBytes(), c.budget);

        const std::vector<Shown> shown = StepFrom(rig, c.frame, Backs(c.backs));
        EXPECT_EQ(FromCache(shown), c.backs);
        ExpectFresh(path, shown);
    }
}

// A step back to a picture a fill under way will keep waits for it and shows it from the cache.
TEST(StepBack, AStepBackWaitsForTheFillUnderWay)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    constexpr int Frame = MediaFacts::LongGopFrames - 1;
    ASSERT_TRUE(FillingFrom(rig, Frame));
    Execute(rig.nav, "naReculeFrame");
    EXPECT_FALSE(rig.nav.PictureFiller().Filling());
    EXPECT_EQ(rig.frames->CurrentTime, (Frame - 1) * rig.nav.FrameDuration);
    EXPECT_TRUE(rig.renderer->ShowsStill());
    ExpectFresh(path, {{Frame - 1, rig.Picture().copy(), true}});
}

// A fill under way ends without handing anything over when the stream moves elsewhere (a step
// forward, play) or stops, through the navigation manager or behind its back: pictures decoded
// for a stream that stopped may not be its pictures any more. None starts while the stream plays.
TEST(StepBack, AFillEndsWhenTheStreamMovesElsewhereOrStops)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    NavRig rig;
    ASSERT_TRUE(rig.Open(path));
    TNavMan &nav = rig.nav;
    const int64_t d = nav.FrameDuration;
    constexpr int Frame = MediaFacts::LongGopFrames - 1;
    const std::vector<std::pair<const char *, std::function<void()>>> moves{
        {"a step forward", [&] { Execute(nav, "naAvanceFrame"); }},
        {"play", [&] { ASSERT_TRUE(nav.Play()); }},
        {"a stop", [&] { ASSERT_TRUE(nav.Stop()); }},
        {"a stop of the graph alone", [&] { ASSERT_EQ(nav.GraphBuilder->Stop(), S_OK); }},
    };
    for (const auto &[name, move] : moves) {
        SCOPED_TRACE(name);
        nav.Stop(); // nothing kept from the last round
        ASSERT_TRUE(nav.Pause());
        ASSERT_TRUE(FillingFrom(rig, Frame));
        move();
        NavRig::Pump();
        EXPECT_FALSE(nav.PictureFiller().Filling());
        EXPECT_FALSE(nav.VideoDecoder()->Cache().Holds((Frame - 1) * d - d / 2));
    }

    // Playing from a still first lands on it again, the oldest picture kept here: no fill of the
    // pictures before it starts while the stream plays.
    constexpr size_t Converted = 640 * 360 * 4, Decoded = 640 * 360 * 3 / 2;
    constexpr int Reserved = VideoDecoderFilter::InFlightPictures + TPictureFiller::CodecPictures;
    nav.SetPictureCacheBytes(Converted + (Reserved + 3) * Decoded);
    nav.Stop();
    ASSERT_TRUE(nav.Pause());
    ASSERT_TRUE(LookAt(rig, Frame));
    for (int frame = Frame - 1; nav.VideoDecoder()->Cache().Holds((frame - 1) * d - d / 2); --frame)
        Execute(nav, "naReculeFrame");
    Execute(nav, "naReculeFrame");
    ASSERT_TRUE(rig.renderer->ShowsStill());
    ASSERT_FALSE(nav.VideoDecoder()->Cache().Holds(nav.PictureOnShow() - d - d / 2));
    ASSERT_TRUE(nav.Play());
    NavRig::Pump(TPictureFiller::IdleMs + 200);
    EXPECT_FALSE(nav.PictureFiller().Filling());
    nav.Pause();
}
