#include "NavRig.h"
#include "framework/IntegerAction.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/RunProgram.h"
#include "support/TestMedia.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <set>

namespace
{

constexpr int64_t Frame = 400'000; // 25 fps

void Execute(TNavMan &nav, const char *name)
{
    nav.FindByInternalId(QLatin1String(name))->trigger();
}

} // namespace

// For each clip, 50 random frames reached by precise seeks show exactly the picture FFmpeg decodes
// for that frame: closer to it than to either neighbour, and nearly equal.
TEST(NavManPreciseSeek, LandsOnTheExactFrameOfEveryClip)
{
    for (const MediaFacts::ClipFacts &facts : MediaFacts::AllClips) {
        if (!facts.video)
            continue;
        const MediaFacts::ClipFacts *clip = &facts;
        SCOPED_TRACE(clip->file);
        NavRig rig;
        const QString path = TestMedia::Path(clip->file);
        ASSERT_TRUE(rig.Open(path));
        const int64_t d = rig.nav.FrameDuration;
        const int frames = clip->video->frames;
        std::mt19937 random(7);
        std::map<int, QImage> shown; // target frame -> picture on screen
        for (int i = 0; i < 50; ++i) {
            const int target = 1 + int(random() % unsigned(frames - 3));
            rig.nav.PreciseSeek(target * d);
            ASSERT_EQ(rig.frames->CurrentTime, target * d) << "frame " << target;
            ASSERT_EQ(rig.nav.GraphState(), 2);
            shown[target] = rig.Picture().copy();
        }
        const QSize size(clip->video->width, clip->video->height);
        std::map<int, std::map<int, double>> differences; // target -> ffmpeg frame -> difference
        ASSERT_TRUE(FfmpegEveryFrame(path, size, [&](int index, const QImage &decoded) {
            for (int target : {index - 1, index, index + 1})
                if (shown.count(target))
                    differences[target][index] = MeanDifference(shown[target], decoded);
        }));
        for (const auto &[target, byFrame] : differences) {
            ASSERT_EQ(byFrame.size(), 3u) << target;
            EXPECT_LT(byFrame.at(target), 4.0) << "frame " << target;
            EXPECT_LT(byFrame.at(target), byFrame.at(target - 1)) << "frame " << target;
            EXPECT_LT(byFrame.at(target), byFrame.at(target + 1)) << "frame " << target;
        }
    }
}

// Relative commands, limits and typed positions on a 10 s clip at 25 fps.
TEST(NavMan, StepsLimitsAndTypedPositions)
{
    NavRig rig;
    TNavMan &nav = rig.nav;
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    EXPECT_EQ(nav.FrameDuration, Frame);
    EXPECT_EQ(nav.Duration, 100'000'000);
    EXPECT_EQ(nav.StartLimit, 0);
    EXPECT_EQ(nav.EndLimit, 100'000'000 - Frame);

    nav.PreciseSeek(40'000'000);
    Execute(nav, "naAvanceFrame");
    EXPECT_EQ(nav.CurrentPosition(), 40'000'000 + Frame);
    Execute(nav, "naReculeFrame");
    Execute(nav, "naReculeFrame");
    EXPECT_EQ(nav.CurrentPosition(), 40'000'000 - Frame);
    Execute(nav, "naAvance10Frames");
    EXPECT_EQ(nav.CurrentPosition(), 40'000'000 + 9 * Frame);
    Execute(nav, "naRecule10Minutes");
    EXPECT_EQ(nav.CurrentPosition(), 0);

    // A minute forward aims past the end: the last frame, at the end limit.
    nav.PreciseSeek(30'000'000);
    Execute(nav, "naAvanceMinute");
    EXPECT_EQ(nav.CurrentPosition(), nav.EndLimit);
    nav.PreciseSeek(nav.Duration);
    EXPECT_EQ(nav.CurrentPosition(), nav.EndLimit);
    nav.PreciseSeek(0);
    EXPECT_EQ(nav.CurrentPosition(), 0);

    nav.GoToText(QStringLiteral("0:00:05:05"));
    EXPECT_EQ(nav.CurrentPosition(), 52'000'000);

    auto *prepos = qobject_cast<TIntegerAction *>(nav.FindByInternalId(QStringLiteral("iaSeekPrepos")));
    prepos->SetValue(2500);
    prepos->Apply();
    EXPECT_EQ(nav.SeekPrepos, 25'000'000);
}

// A paused graph stays paused after a precise step; a playing one ends paused on the target.
TEST(NavMan, PreciseSeekEndsPaused)
{
    NavRig rig;
    TNavMan &nav = rig.nav;
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    nav.PreciseSeek(20'000'000);
    Execute(nav, "naAvanceFrame");
    EXPECT_EQ(nav.GraphState(), 2);
    EXPECT_EQ(nav.CurrentPosition(), 20'000'000 + Frame);

    ASSERT_TRUE(nav.Play());
    NavRig::Pump(200);
    nav.GoToText(QStringLiteral("0:00:07:13"));
    EXPECT_EQ(nav.GraphState(), 2);
    EXPECT_EQ(nav.CurrentPosition(), 70'000'000 + 13 * Frame);
}

namespace
{

// What the manager tells the position field and the slider, kept as it comes.
struct Displays {
    explicit Displays(TNavMan &nav)
    {
        QObject::connect(&nav, &TNavMan::PositionTextChanged, [this](const QString &t) { texts << t; });
        QObject::connect(&nav, &TNavMan::SliderValueChanged, [this](int v) { values.push_back(v); });
        QObject::connect(&nav, &TNavMan::SliderRangeChanged,
                         [this](int minimum, int maximum) { ranges.emplace_back(minimum, maximum); });
        QObject::connect(&nav, &TNavMan::SeekingChanged, [this](bool on) { seeking.push_back(on); });
    }
    void Clear()
    {
        texts.clear();
        values.clear();
        ranges.clear();
        seeking.clear();
    }

    QStringList texts;
    std::vector<int> values;
    std::vector<std::pair<int, int>> ranges;
    std::vector<bool> seeking;
};

int Steps(int64_t position)
{
    return int(position / TNavMan::SliderUnit);
}

} // namespace

// With no widget at all, the signals tell the field and the slider the position of the picture on
// screen after seeks and steps, the slider's range after the limits, and each seek's start and
// end (not while quiet).
TEST(NavMan, SignalsThePositionWithoutWidgets)
{
    NavRig rig;
    TNavMan &nav = rig.nav;
    Displays shown(nav);
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    ASSERT_FALSE(shown.ranges.empty());
    EXPECT_EQ(shown.ranges.back(), std::make_pair(0, Steps(100'000'000 - Frame)));
    EXPECT_EQ(nav.SliderRange(), shown.ranges.back());

    const struct {
        std::function<void()> move;
        const char *text;
        int64_t position;
    } cases[] = {
        {[&] { nav.PreciseSeek(30'000'000); }, "0:00:03:00", 30'000'000},
        {[&] { Execute(nav, "naAvanceFrame"); }, "0:00:03:01", 30'000'000 + Frame},
        {[&] { Execute(nav, "naRecule10Secondes"); }, "0:00:00:00", 0},
        {[&] { nav.GoToText(QStringLiteral("0:00:07:13")); }, "0:00:07:13", 70'000'000 + 13 * Frame},
        {[&] { Execute(nav, "naAvanceFin"); }, "0:00:09:24", 100'000'000 - Frame},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        shown.Clear();
        c.move();
        NavRig::Pump();
        ASSERT_FALSE(shown.texts.isEmpty());
        EXPECT_EQ(shown.texts.back(), QString::fromLatin1(c.text));
        ASSERT_FALSE(shown.values.empty());
        EXPECT_EQ(shown.values.back(), Steps(c.position));
        EXPECT_EQ(shown.seeking, (std::vector<bool>{true, false}));
    }

    shown.Clear();
    nav.SetRange(false, 20'000'000, 60'000'000);
    ASSERT_EQ(shown.ranges.size(), 1u);
    EXPECT_EQ(shown.ranges[0], std::make_pair(Steps(20'000'000), Steps(60'000'000 - Frame)));

    shown.Clear();
    nav.Quiet = true;
    nav.PreciseSeek(40'000'000);
    nav.Quiet = false;
    NavRig::Pump();
    EXPECT_TRUE(shown.seeking.empty()) << "quiet";
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("0:00:04:00")});
}

// While the user is in the position field it is not told the position, and Enter goes to the
// typed one only when typed positions are on; while the slider is held it is not told either, and
// where it is let go or stepped to the picture goes.
TEST(NavMan, TypedPositionsAndAHeldSlider)
{
    NavRig rig;
    TNavMan &nav = rig.nav;
    Displays shown(nav);
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    nav.PreciseSeek(30'000'000);

    nav.PositionEditing(true);
    shown.Clear();
    nav.PositionTyping = false;
    EXPECT_FALSE(nav.PositionEntered(QStringLiteral("0:00:06:05")));
    EXPECT_EQ(nav.CurrentPosition(), 30'000'000);
    nav.PositionTyping = true;
    EXPECT_TRUE(nav.PositionEntered(QStringLiteral("0:00:06:05")));
    NavRig::Pump();
    EXPECT_EQ(nav.CurrentPosition(), 62'000'000);
    EXPECT_TRUE(shown.texts.isEmpty()) << "the field keeps what was typed";
    ASSERT_FALSE(shown.values.empty());
    EXPECT_EQ(shown.values.back(), Steps(62'000'000));
    nav.PositionEditing(false);
    Execute(nav, "naAvanceFrame");
    NavRig::Pump();
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("0:00:06:06")});

    nav.SliderPressed();
    shown.Clear();
    nav.PreciseSeek(10'000'000);
    NavRig::Pump();
    EXPECT_TRUE(shown.values.empty()) << "held";
    EXPECT_EQ(shown.texts, QStringList{QStringLiteral("0:00:01:00")});
    nav.SliderReleased(Steps(80'000'000));
    NavRig::Pump();
    EXPECT_EQ(nav.CurrentPosition(), 80'000'000);
    ASSERT_FALSE(shown.values.empty());
    EXPECT_EQ(shown.values.back(), Steps(80'000'000));
    nav.SliderStepped(Steps(20'000'000));
    NavRig::Pump();
    EXPECT_EQ(nav.CurrentPosition(), 20'000'000);
    EXPECT_EQ(shown.values.back(), Steps(20'000'000));
}

// Free running takes the clock away and keeps a paused graph paused.
TEST(NavMan, FreeRunningWhilePaused)
{
    NavRig rig;
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::H264Aac.file)));
    bool told = false;
    rig.nav.onVitesse = [&](bool on) { told = on; };
    rig.nav.FreeRunning(true);
    EXPECT_TRUE(told);
    EXPECT_EQ(rig.nav.GraphBuilder->SyncSource(), nullptr);
    EXPECT_EQ(rig.nav.GraphState(), 2);
    rig.nav.FreeRunning(false);
    EXPECT_NE(rig.nav.GraphBuilder->SyncSource(), nullptr);
}

// Without video, navigation works on the graph's own position.
TEST(NavMan, AudioOnlyMediaUseTheGraphPosition)
{
    NavRig rig;
    ASSERT_TRUE(rig.Open(TestMedia::Path(MediaFacts::ToneWav.file)));
    EXPECT_EQ(rig.nav.FramesNotifier, nullptr);
    EXPECT_EQ(rig.nav.Duration, 30'000'000);
    Execute(rig.nav, "naAvanceSeconde");
    EXPECT_NEAR(double(rig.nav.CurrentPosition()), 10'000'000.0, 1'000'000.0);
    rig.nav.GoToText(QStringLiteral("0:00:02:00"));
    EXPECT_NEAR(double(rig.nav.CurrentPosition()), 20'000'000.0, 1'000'000.0);
}

namespace
{

// The pictures of a raw DV file as the ffmpeg command decodes each DIF frame on its own, at its
// own size: a file that changes system changes size midway, which one ffmpeg run would rescale.
std::vector<QImage> FfmpegDvPictures(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::vector<QImage> pictures;
    for (qsizetype at = 0; at + 6 < bytes.size();) {
        const qsizetype frameBytes = uint8_t(bytes[at + 3]) & 0x80 ? 144000 : 120000; // 625 or 525 lines
        const QByteArray png = ProgramOutput("ffmpeg",
                                             {"-v", "error", "-f", "dv", "-i", "-", "-map", "0:v:0",
                                              "-frames:v", "1", "-f", "image2pipe", "-vcodec", "png", "-"},
                                             bytes.mid(at, frameBytes));
        pictures.push_back(QImage::fromData(png, "PNG"));
        at += frameBytes;
    }
    return pictures;
}

// The FFmpeg picture closest to `shown`, by index, among `decoded`.
int ClosestPicture(const QImage &shown, const std::vector<QImage> &decoded)
{
    int best = -1;
    double bestDifference = 255;
    for (size_t i = 0; i < decoded.size(); ++i) {
        const double difference = MeanDifference(shown, decoded[i]);
        if (difference < bestDifference) {
            bestDifference = difference;
            best = int(i);
        }
    }
    return bestDifference < 4.0 ? best : -1;
}

} // namespace

// A camcorder file that switches from PAL to NTSC frames midway: every frame shows FFmpeg's
// picture of it whether reached by forward steps, backward steps or a typed position, and a
// position past the end shows the last frame.
TEST(NavMan, EveryPathToAFrameOfASystemSwitchGivesItsPicture)
{
    const QString path = TestMedia::KeptPath("dv-real/1.dv");
    const std::vector<QImage> decoded = FfmpegDvPictures(path);
    ASSERT_EQ(decoded.size(), 19u);
    ASSERT_EQ(decoded[0].size(), QSize(720, 576));
    ASSERT_EQ(decoded[18].size(), QSize(720, 480));

    NavRig rig;
    TNavMan &nav = rig.nav;
    ASSERT_TRUE(rig.Open(path));
    const int64_t d = nav.FrameDuration;
    ASSERT_EQ(nav.Duration, 19 * d);
    const int last = int(nav.EndLimit / d);
    ASSERT_EQ(last, 18);
    std::vector<int> typed, forward, backward;
    for (int i = 0; i <= last; ++i) {
        nav.PreciseSeek(i * d);
        typed.push_back(ClosestPicture(rig.Picture(), decoded));
    }
    nav.PreciseSeek(0);
    forward.push_back(ClosestPicture(rig.Picture(), decoded));
    for (int i = 1; i <= last; ++i) {
        Execute(nav, "naAvanceFrame");
        forward.push_back(ClosestPicture(rig.Picture(), decoded));
    }
    nav.PreciseSeek(nav.Duration + 10 * d);
    const int pastEnd = ClosestPicture(rig.Picture(), decoded);
    nav.PreciseSeek(last * d);
    backward.push_back(ClosestPicture(rig.Picture(), decoded));
    for (int i = last - 1; i >= 0; --i) {
        Execute(nav, "naReculeFrame");
        backward.insert(backward.begin(), ClosestPicture(rig.Picture(), decoded));
    }
    std::vector<int> expected(size_t(last) + 1);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(typed, expected);
    EXPECT_EQ(forward, expected);
    EXPECT_EQ(backward, expected);
    EXPECT_EQ(pastEnd, last);
}

// Files whose length runs past their last picture: an MP4 cut short after its index, whose
// length the index gives, and an ASF file whose pictures start later than its length counts from.
// The end, and a position past the last picture, show FFmpeg's last picture with its position, not
// the picture the seek started from.
TEST(NavMan, TheEndAndPositionsPastTheLastPictureShowIt)
{
    const struct {
        const char *file;
        QSize size;
    } clips[] = {{MediaFacts::TruncatedIndexFirstMp4, QSize(640, 360)}, {MediaFacts::Wmv2Wmv.file, QSize(320, 240)}};
    for (const auto &clip : clips) {
        SCOPED_TRACE(clip.file);
        const QString path = TestMedia::Path(clip.file);
        QImage beforeLast, last;
        ASSERT_TRUE(FfmpegEveryFrame(path, clip.size, [&](int, const QImage &decoded) {
            beforeLast = last;
            last = decoded.copy();
        }));
        NavRig rig;
        TNavMan &nav = rig.nav;
        ASSERT_TRUE(rig.Open(path));
        std::vector<int64_t> positions;
        for (const int64_t target : {int64_t(-1), nav.Duration * 99 / 100, nav.Duration}) {
            nav.PreciseSeek(0);
            if (target < 0)
                Execute(nav, "naAvanceFin");
            else
                nav.PreciseSeek(target);
            SCOPED_TRACE(target);
            EXPECT_LT(MeanDifference(rig.Picture(), last), 4.0);
            EXPECT_LT(MeanDifference(rig.Picture(), last), MeanDifference(rig.Picture(), beforeLast));
            EXPECT_EQ(nav.GraphState(), 2);
            positions.push_back(nav.CurrentPosition());
        }
        EXPECT_GT(positions.front(), nav.Duration / 3);
        EXPECT_LE(positions.front(), nav.EndLimit);
        EXPECT_EQ(std::set<int64_t>(positions.begin(), positions.end()).size(), 1u) << "one last picture";
    }
}
