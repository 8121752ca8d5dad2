#include "GrabWindow.h"

#include "grab/NavigationStrip.h"
#include "grab/SideFileIndicators.h"
#include "media/NavMan.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QLabel>
#include <QTest>

namespace
{

// Writes a scene file whose scenes start at `starts`, with short strings and no optional items.
void WriteScenes(const QString &path, std::initializer_list<int32_t> starts)
{
    QByteArray bytes;
    const auto skip = [&](int n) { bytes.append(n, '\0'); };
    const auto word = [&](uint16_t w) { bytes.append(char(w & 0xFF)).append(char(w >> 8)); };
    const auto integer = [&](int32_t v) { word(uint16_t(v)), word(uint16_t(uint32_t(v) >> 16)); };
    const auto string = [&] { bytes.append(char(0)); };
    auto start = starts.begin();
    skip(24), string(), skip(8), word(uint16_t(starts.size() - 1)), skip(13 + 12), string();
    integer(*start++), integer(0), skip(6), string(), skip(12);
    for (; start != starts.end(); ++start)
        skip(8), string(), integer(*start), integer(0), skip(6 + 12);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

class ScenesWindow : public GrabWindow
{
  protected:
    // A PAL DV clip (50 frames, intra-coded, so every seek lands on its frame) under its own name
    // in a folder of its own, with the window open on nothing yet.
    void SetUp() override
    {
        GrabWindow::SetUp();
        form = OpenWindow();
        form->resize(1000, 700);
        form->show();
        Text("waDossierSave").SetValue(Pictures());
        videos = dir.filePath("videos") + "/";
        ASSERT_TRUE(QDir().mkpath(videos));
        clip = videos + "clip.avi";
        ASSERT_TRUE(QFile::link(TestMedia::Path(MediaFacts::DvPalType2.file), clip));
    }
    // Where the end command lands: past the last scene, next scene goes there too.
    int64_t EndFrame()
    {
        Get<TNopeAction>("naAvanceFin", L::NavMan).Apply();
        const int64_t end = Frame();
        Get<TNopeAction>("naReculeDebut", L::NavMan).Apply();
        EXPECT_EQ(Frame(), 0);
        return end;
    }
    int64_t Frame() const
    {
        ProcessEventsFor(100);
        return form->NavMan->CurrentPosition() / form->NavMan->FrameDuration;
    }
    std::vector<bool> Shown() const
    {
        const TSideFileIndicators &side = *form->SideFiles;
        return {side.scnLab->isVisible(), side.srtlab->isVisible(), side.moddlab->isVisible()};
    }

    QString videos, clip;
};

} // namespace

// Next and previous scene go from scene to scene, and past the last or before the first to the
// end or the start of the clip; the strip's outer buttons do so with Shift held.
TEST_F(ScenesWindow, SceneCommandsMoveThroughTheScenes)
{
    WriteScenes(videos + "clip.scn", {0, 20, 40});
    ASSERT_TRUE(form->ficmanOpenFile(clip));
    ASSERT_EQ(form->Session().Scenes().Count(), 3);
    ASSERT_EQ(form->NavMan->FrameDuration, 400000);
    const int64_t last = EndFrame();
    EXPECT_GT(last, 40);
    TNopeAction &next = Get<TNopeAction>("naAvanceTrack", L::NavMan);
    TNopeAction &previous = Get<TNopeAction>("naReculeTrack", L::NavMan);
    const struct {
        TNopeAction *command;
        int64_t frame;
    } steps[] = {{&next, 20},     {&next, 40},     {&next, last},  {&next, last},
                 {&previous, 40}, {&previous, 20}, {&previous, 0}, {&previous, 0}};
    for (const auto &step : steps) {
        step.command->Apply();
        ASSERT_EQ(Frame(), step.frame) << (step.command == &next ? "next" : "previous");
    }
    QTest::mouseClick(form->NavigationStrip->AvanceTrackBtn, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Frame(), 20);
    QTest::mouseClick(form->NavigationStrip->ReculeTrackBtn, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Frame(), 0);
}

// Without scenes the commands go to the ends; closing the clip, or opening one without a scene
// file, forgets the scenes of the clip before.
TEST_F(ScenesWindow, ScenesLeaveWithTheirClip)
{
    WriteScenes(videos + "clip.scn", {0, 20, 40});
    ASSERT_TRUE(form->ficmanOpenFile(clip));
    form->ficmanCloseFile(clip);
    EXPECT_TRUE(form->Session().Scenes().Empty());
    ASSERT_TRUE(form->ficmanOpenFile(clip));
    EXPECT_EQ(form->Session().Scenes().Count(), 3);
    const QString other = videos + "other.avi";
    ASSERT_TRUE(QFile::link(TestMedia::Path(MediaFacts::DvPalType2.file), other));
    ASSERT_TRUE(form->ficmanOpenFile(other));
    EXPECT_TRUE(form->Session().Scenes().Empty());
    const int64_t end = EndFrame();
    EXPECT_GT(end, 0);
    Get<TNopeAction>("naAvanceTrack", L::NavMan).Apply();
    EXPECT_EQ(Frame(), end);
    Get<TNopeAction>("naReculeTrack", L::NavMan).Apply();
    EXPECT_EQ(Frame(), 0);
}

// The title bar shows the side files the clip has, at their places from its right edge, and
// none once the clip is closed.
TEST_F(ScenesWindow, IndicatorsShowTheSideFilesPresent)
{
    Touch(videos + "clip.srt");
    Touch(videos + "clip.avi.modd");
    Touch(videos + "clip.avi.srt"); // not a side file of clip.avi
    ASSERT_TRUE(form->ficmanOpenFile(clip));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true, true}));
    const TSideFileIndicators &side = *form->SideFiles;
    const int width = form->PanelTitre->width();
    EXPECT_EQ(side.scnLab->x(), width - 30);
    EXPECT_EQ(side.srtlab->x(), width - 48);
    EXPECT_EQ(side.moddlab->x(), width - 80);
    EXPECT_EQ(side.scnLab->text(), "scn");
    EXPECT_EQ(side.srtlab->text(), "srt");
    EXPECT_EQ(side.moddlab->text(), "modd");

    WriteScenes(videos + "clip.scn", {0});
    QFile::remove(videos + "clip.srt");
    ASSERT_TRUE(form->ficmanOpenFile(clip));
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, true}));
    form->ficmanCloseFile(clip);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

// With precise positioning the scene commands land on the scenes' own frames of a long-GOP clip
// at 29.97 frames a second, so that each one moves on from the scene before.
TEST_F(ScenesWindow, PrecisePositioningLandsOnTheScenesFrames)
{
    const QString film = videos + "film.mkv";
    ASSERT_TRUE(QFile::link(TestMedia::Path(MediaFacts::H264VorbisMkv.file), film));
    WriteScenes(videos + "film.scn", {0, 30, 60, 90});
    Get<TCheckAction>("caSeekPrecision", L::NavMan).SetChecked(true);
    ASSERT_TRUE(form->ficmanOpenFile(film));
    TNopeAction &next = Get<TNopeAction>("naAvanceTrack", L::NavMan);
    TNopeAction &previous = Get<TNopeAction>("naReculeTrack", L::NavMan);
    const struct {
        TNopeAction *command;
        int64_t frame;
    } steps[] = {{&next, 30}, {&next, 60}, {&next, 90}, {&previous, 60}, {&previous, 30}, {&previous, 0}};
    for (const auto &step : steps) {
        step.command->Apply();
        ASSERT_EQ(Frame(), step.frame) << (step.command == &next ? "next" : "previous");
    }
}
