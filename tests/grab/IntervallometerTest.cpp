// The intervalometer on real clips: a series seeks exactly to every target and saves what FFmpeg
// decodes for that frame, stops after the current image when asked, and always comes back to the
// start of the media with the volume restored and the counter made again.
#include "GrabWindow.h"

#include "grab/IntervalloFrame.h"
#include "grab/SeriesProgressBar.h"
#include "session/FrameSeries.h"
#include "session/Intervallometer.h"

#include "framework/CheckAction.h"
#include "media/NavMan.h"
#include "media/PositionText.h"
#include "output/AudioMan.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace
{

constexpr int64_t Second = 10'000'000;

class Series : public GrabWindow
{
  protected:
    void Open(const char *file)
    {
        path = TestMedia::Path(file);
        form = OpenWindow();
        Text("waDossierSave").SetValue(Pictures());
        ASSERT_TRUE(form->ficmanOpenFile(path));
    }
    // Unit first: the interval's change then counts with both.
    void Every(int interval, int unit)
    {
        Number("iaIntervalloUnit").SetValue(unit);
        Number("iaIntervalloDelai").SetValue(interval);
    }
    TIntervallometer &Intervallo() { return form->Intervallometer(); }
    Tintervalloframe &Strip() { return *form->intervalloframe; }
    // Starts with the switch, as a user does, and serves events until the series has ended.
    void RunWithSwitch()
    {
        Strip().RxSwitch1->click();
        ProcessEventsFor(0);
        for (int i = 0; i < 100 && Intervallo().Running(); ++i)
            ProcessEventsFor(10);
        ASSERT_FALSE(Intervallo().Running());
    }
    QStringList Saved() const { return QDir(Pictures()).entryList(QDir::Files, QDir::Name); }
    static QString Name(const char *position)
    {
        return QString("Kestrin_%1.bmp").arg(QString(position).replace(':', '.'));
    }
    // After the end of a series: idle, at the start, volume back, counted again from the start.
    void ExpectEndedAtStart(int remainingFromStart)
    {
        EXPECT_FALSE(Intervallo().Running());
        EXPECT_FALSE(Strip().RxSwitch1->isChecked());
        EXPECT_TRUE(Strip().RxSpinEdit7->isEnabled());
        EXPECT_TRUE(Strip().cboxIntervallo->isEnabled());
        EXPECT_EQ(form->NavMan->CurrentPosition(), 0);
        EXPECT_EQ(Intervallo().StartPosition(), 0);
        EXPECT_EQ(Intervallo().Remaining(), remainingFromStart);
        EXPECT_EQ(Strip().chronolab->text(), QString::number(remainingFromStart));
        EXPECT_EQ(form->audman->GetVolume(), Get<TIntegerAction>("iaVolume", L::audman).Value());
    }

    QString path;
};

// Saved image `name` is FFmpeg's frame `frame`, nearer to it than to its neighbours.
void ExpectFrame(const QString &path, const QString &saved, int frame)
{
    SCOPED_TRACE(saved.toStdString());
    const QImage image(saved);
    ASSERT_FALSE(image.isNull());
    const int first = std::max(0, frame - 1);
    const auto reference = FfmpegFrames(path, first, 3, image.size());
    ASSERT_GE(reference.size(), size_t(frame - first + 1));
    const double here = MeanDifference(image, reference[size_t(frame - first)]);
    EXPECT_LT(here, 3.0);
    for (size_t i = 0; i < reference.size(); ++i)
        if (int(i) != frame - first)
            EXPECT_LT(here, MeanDifference(image, reference[i]));
}

} // namespace

TEST(IntervallometerSchedule, StepsAndCounts)
{
    constexpr int64_t Pal = 400'000; // 25 frames a second
    const struct {
        int interval, unit;
        int64_t frame, duration, start;
        int64_t step;
        int count;
    } cases[] = {
        {10, TIntervallometer::Seconds, Pal, 60 * Second, 0, 10 * Second, 7}, // 0, 10 ... 60 s
        {10, TIntervallometer::Seconds, Pal, 60 * Second, 25 * Second, 10 * Second, 4},
        {2, TIntervallometer::Minutes, Pal, 5 * 60 * Second, 0, 120 * Second, 3},
        {3, TIntervallometer::Frames, Pal, 4 * Second, 0, 3 * Pal, 34},
        // Every frame once: the target at the end shows the last frame, which is already counted.
        {1, TIntervallometer::Frames, Pal, 4 * Second, 0, Pal, 100},
        {1, TIntervallometer::Frames, Pal, 4 * Second, 90 * Pal, Pal, 10},
        {0, TIntervallometer::Seconds, Pal, 60 * Second, 0, 0, 0},
        {5, 3, Pal, 60 * Second, 0, 0, 0},
        {5, TIntervallometer::Frames, 0, 60 * Second, 0, 0, 0}, // no frame duration
        {999999, TIntervallometer::Minutes, Pal, 60 * Second, 0, 999999 * 60 * Second, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " unit " << c.unit << " from " << c.start);
        EXPECT_EQ(TIntervallometer::StepOf(c.interval, c.unit, c.frame), c.step);
        EXPECT_EQ(TIntervallometer::CountFrom(c.duration, c.frame, c.start, c.step), c.count);
    }
}

// A minute every 10 seconds: 7 images at 0 ... 60 s, the last one the last frame. Then from the
// middle: the count is made at 25 s, the video moved on before the start, and the series still
// starts at 25 s; after it the counter counts from the start again.
TEST_F(Series, EveryTenSecondsOfAMinuteFromTheStartAndFromTheMiddle)
{
    Open(MediaFacts::H264Minute.file);
    Get<TCheckAction>("caIntervalloShow").SetChecked(true);
    Every(10, TIntervallometer::Seconds);
    EXPECT_EQ(Strip().chronolab->text(), "7");
    RunWithSwitch();
    const QStringList atStart = {Name("0:00:00:00"), Name("0:00:10:00"), Name("0:00:20:00"),
                                 Name("0:00:30:00"), Name("0:00:40:00"), Name("0:00:50:00"),
                                 Name("0:00:59:04")};
    ASSERT_EQ(Saved(), atStart);
    const int frames[] = {0, 50, 100, 150, 200, 250, 299};
    for (int i = 0; i < 7; ++i)
        ExpectFrame(path, Pictures() + atStart[i], frames[i]);
    ExpectEndedAtStart(7);
    EXPECT_TRUE(dialogs->questions.isEmpty());

    for (const QString &name : atStart)
        QFile::remove(Pictures() + name);
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:25:00");
    Every(10, TIntervallometer::Seconds);
    EXPECT_EQ(Strip().chronolab->text(), "4");
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:40:00");
    RunWithSwitch();
    EXPECT_EQ(Saved(),
              QStringList({Name("0:00:25:00"), Name("0:00:35:00"), Name("0:00:45:00"), Name("0:00:55:00")}));
    ExpectFrame(path, Pictures() + Name("0:00:35:00"), 175);
    ExpectEndedAtStart(7);
}

// Frames, interval 1: every frame of a clip with B-frames once, each exactly FFmpeg's decode.
TEST_F(Series, EveryFrameIsGrabbedOnceAndExactly)
{
    Open(MediaFacts::H264TwoAac.file);
    Every(1, TIntervallometer::Frames);
    const int frames = MediaFacts::H264TwoAac.video->frames;
    ASSERT_EQ(Intervallo().Remaining(), frames);
    RunWithSwitch();
    const QStringList saved = Saved();
    ASSERT_EQ(saved.size(), frames);
    EXPECT_TRUE(dialogs->questions.isEmpty()) << "no frame twice";
    const QSize size(MediaFacts::H264TwoAac.video->width, MediaFacts::H264TwoAac.video->height);
    std::vector<QImage> reference;
    ASSERT_TRUE(
        FfmpegEveryFrame(path, size, [&](int, const QImage &frame) { reference.push_back(frame.copy()); }));
    ASSERT_EQ(int(reference.size()), frames);
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(saved[i].toStdString());
        const QImage image(Pictures() + saved[i]);
        const double here = MeanDifference(image, reference[size_t(i)]);
        EXPECT_LT(here, 3.0);
        if (i > 0)
            EXPECT_LT(here, MeanDifference(image, reference[size_t(i - 1)]));
        if (i + 1 < frames)
            EXPECT_LT(here, MeanDifference(image, reference[size_t(i + 1)]));
    }
    ExpectEndedAtStart(frames);
}

// Esc or the break during a series: the image under way is still grabbed, then the series ends at
// the start with the volume back. Meanwhile the sound is silent and the fields locked.
TEST_F(Series, AbortAndBreakStopAfterTheCurrentImage)
{
    for (const char *command : {"naAbort", "naIntervalloBreak"}) {
        SCOPED_TRACE(command);
        StartCase();
        Open(MediaFacts::H264Aac.file);
        Get<TIntegerAction>("iaVolume", L::audman).SetValue(7000);
        Every(1, TIntervallometer::Seconds);
        ASSERT_EQ(Intervallo().Remaining(), 11);
        int volumeDuring = -1;
        bool fieldsLocked = false;
        QObject::connect(&Intervallo(), &TIntervallometer::RemainingChanged, form.get(), [&](int remaining) {
            if (remaining != 9)
                return;
            volumeDuring = form->audman->GetVolume();
            fieldsLocked = !Strip().RxSpinEdit7->isEnabled() && !Strip().cboxIntervallo->isEnabled();
            QMetaObject::invokeMethod(
                form.get(), [&] { Command(command).Apply(); }, Qt::QueuedConnection);
        });
        RunWithSwitch();
        EXPECT_EQ(Saved(), QStringList({Name("0:00:00:00"), Name("0:00:01:00"), Name("0:00:02:00")}));
        EXPECT_EQ(volumeDuring, 0);
        EXPECT_TRUE(fieldsLocked);
        EXPECT_TRUE(AbortFlag);
        ExpectEndedAtStart(11);
    }
}

// A grab that cannot be saved ends the series with the reason shown once, and the end of the
// series still brings the switch, the fields and the volume back.
TEST_F(Series, AFailedSaveEndsTheSeriesCleanly)
{
    Open(MediaFacts::H264Aac.file);
    QFile blocker(Pictures() + "file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Text("waDossierSave").SetValue(Pictures() + "file/");
    Every(2, TIntervallometer::Seconds);
    RunWithSwitch();
    EXPECT_EQ(dialogs->messages.size(), 1);
    EXPECT_EQ(Intervallo().Remaining(), 6) << "counted again from the start";
    ExpectEndedAtStart(6);
}

// No step (interval 0 from a script, or the empty unit): nothing is grabbed, the video stays where
// it is, the counter keeps its last count and the user is told why.
TEST_F(Series, WithoutAStepNothingIsGrabbedAndTheUserIsTold)
{
    const struct {
        const char *setting;
        int value;
    } cases[] = {{"iaIntervalloDelai", 0}, {"iaIntervalloUnit", 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.value);
        StartCase();
        Open(MediaFacts::H264Aac.file);
        Every(2, TIntervallometer::Seconds);
        ASSERT_EQ(Strip().chronolab->text(), "6");
        Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:04:00");
        Number(c.setting).SetValue(c.value);
        EXPECT_EQ(Intervallo().Step(), 0);
        if (c.value == 0)
            EXPECT_EQ(Strip().RxSpinEdit7->value(), 0) << "the field shows the interval the series uses";
        RunWithSwitch();
        EXPECT_TRUE(Saved().isEmpty());
        ASSERT_EQ(dialogs->messages.size(), 1);
        EXPECT_EQ(dialogs->messages[0], TIntervallometer::NoIntervalText());
        EXPECT_EQ(Strip().chronolab->text(), "6");
        EXPECT_FALSE(Strip().RxSwitch1->isChecked());
        EXPECT_EQ(form->NavMan->CurrentPosition(), 4 * Second);
    }
}

// The strip takes the navigation strip's place while asked for; the inlay sliders take its turn.
TEST_F(Series, TheStripShowsInTheNavigationStripsPlace)
{
    Open(MediaFacts::DvPal.file);
    form->show();
    auto &show = Get<TCheckAction>("caIntervalloShow");
    auto &sliders = Get<TCheckAction>("caSliders", L::gpal);
    EXPECT_FALSE(Strip().isVisible());
    show.SetChecked(true);
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_EQ(Strip().geometry(), form->Layout().navigationStrip);
    sliders.SetChecked(true);
    EXPECT_FALSE(Strip().isVisible());
    sliders.SetChecked(false);
    EXPECT_TRUE(Strip().isVisible());
    EXPECT_EQ(Strip().geometry(), form->Layout().navigationStrip);
    show.SetChecked(false);
    EXPECT_FALSE(Strip().isVisible());
    show.SetChecked(true);
    form->ficmanCloseFile(path);
    EXPECT_FALSE(Strip().isVisible()) << "nothing to grab from";
}

// A series that lasts shows a bar over the next-name bar with the count and the position, after
// its first second; Esc stops it there (a contact sheet stopped saves nothing) and the bar goes.
// The sheet's button is on the strip.
TEST_F(Series, ALongSeriesShowsItsProgressAndEscStopsIt)
{
    Open(MediaFacts::DvPal.file);
    form->show();
    Number("iaSheetColumns").SetValue(16);
    Number("iaSheetRows").SetValue(16);
    Number("iaSheetWidth").SetValue(640);
    TSeriesProgressBar &bar = *form->seriesProgress;
    struct Seen {
        bool visible;
        int value, maximum;
        QString text;
    };
    std::vector<Seen> seen;
    QObject::connect(&form->Core().Series(), &TFrameSeries::Progress, form.get(), [&](int done) {
        seen.push_back({!bar.isHidden(), bar.value(), bar.maximum(), bar.text()});
        if (seen.size() == 3)
            QMetaObject::invokeMethod(
                form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); }, Qt::QueuedConnection);
        EXPECT_EQ(bar.value(), done);
    });
    ASSERT_TRUE(bar.isHidden());
    Strip().sheetButton->click();
    ASSERT_GE(seen.size(), 3u) << "the series ran a second at least";
    EXPECT_LE(seen.size(), 4u) << "Esc stops it after the frame under way";
    const QRegularExpression text(R"(^\d+/256 frames, 0:00:0[01] of 0:00:02 - Esc to stop$)");
    for (const Seen &s : seen) {
        EXPECT_TRUE(s.visible);
        EXPECT_EQ(s.maximum, 256);
        EXPECT_TRUE(text.match(s.text).hasMatch()) << s.text.toStdString();
    }
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(bar.geometry(), form->panelImage->geometry());
    EXPECT_TRUE(Saved().isEmpty());
}
