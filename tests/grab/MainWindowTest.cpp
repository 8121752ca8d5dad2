#include "GrabWindow.h"

#include "files/FichierMan.h"
#include "grab/DossiersFrame.h"
#include "grab/ExtraireFrame.h"
#include "grab/NavigationStrip.h"
#include "media/NavMan.h"
#include "media/PositionText.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcutEvent>
#include <QSlider>
#include <QTest>

#include <set>

#include <sys/stat.h>

namespace
{

// Counts the key presses that reach an action as its shortcut, and stops them there, so the
// command itself does not run (no dialog, no closing, no full screen).
class ShortcutCatcher : public QObject
{
  public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        if (!static_cast<QShortcutEvent *>(event)->isAmbiguous())
            caught.insert(watched->objectName());
        return true;
    }
    std::set<QString> caught;
};

// Counts the runs of an action.
struct Runs {
    explicit Runs(QAction *action)
    {
        QObject::connect(action, &QAction::triggered, [this] { ++count; });
    }
    int count = 0;
};

class MainWindow : public GrabWindow
{
  protected:
    void ShowActive()
    {
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void OpenClip(const char *file)
    {
        form = OpenWindow();
        form->resize(1000, 700);
        ShowActive(); // loads the preferences once more
        Text("waDossierSave").SetValue(Pictures());
        ASSERT_TRUE(form->ficmanOpenFile(TestMedia::Path(file)));
    }
};

} // namespace

// The parts' places follow the client area at every size, with the panels on either side.
TEST(MainWindowLayout, PlacesThePartsForTheSizeAndTheSide)
{
    using W = TMainWindowLayout;
    const struct {
        QSize client;
        W::Side side;
        int leftFrame, videoLeft, videoWidth, videoHeight, separatorX, bottomTop, sideHeight;
    } cases[] = {
        {{708, 522}, W::Side::PanelsLeft, 0, 295, 394, 308, 277, 498, 442},
        {{708, 522}, W::Side::PanelsRight, 432, 19, 394, 308, 431, 498, 442},
        {{1280, 900}, W::Side::PanelsLeft, 0, 295, 966, 686, 277, 876, 820},
        {{1280, 900}, W::Side::PanelsRight, 1004, 19, 966, 686, 1003, 876, 820},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.client.width());
        const W l = W::Compute(c.client, c.side, W::Sliders::Hidden, 400);
        EXPECT_EQ(l.leftFrame, c.leftFrame);
        EXPECT_EQ(l.sidePanel, QRect(c.leftFrame, 56, 276, c.sideHeight));
        EXPECT_EQ(l.video.left(), c.videoLeft);
        EXPECT_EQ(l.video.width(), c.videoWidth);
        EXPECT_EQ(l.video.height(), c.videoHeight);
        EXPECT_EQ(l.informationBar.left(), l.video.left());
        EXPECT_EQ(l.informationBar.width(), l.video.width());
        EXPECT_EQ(l.separator, QRect(c.separatorX, 54, 1, c.client.height() - 84));
        EXPECT_EQ(l.titleBar, QRect(0, 30, c.client.width(), 26));
        EXPECT_EQ(l.bottomBar, QRect(0, c.bottomTop, c.client.width(), 26));
        EXPECT_EQ(l.navigationStrip.top(), l.video.bottom() + 1);
        EXPECT_EQ(l.navigationStrip.left(), l.video.left() + (l.video.width() - 400) / 2);
        // The side panel and the video never overlap.
        EXPECT_FALSE(l.sidePanel.intersects(l.video));
    }
    // Shown inlay sliders take the video 11 pixels to the left.
    const W shown = W::Compute({800, 600}, W::Side::PanelsLeft, W::Sliders::Shown, 400);
    EXPECT_EQ(shown.video.left(), 284);
}

// The window applies the layout at its size, swaps sides with the view switch, and never gets
// smaller than its minimum.
TEST_F(MainWindow, LaysItselfOutAndSwapsSides)
{
    form->resize(1000, 700);
    ShowActive();
    const QSize client = form->centralWidget()->size();
    EXPECT_EQ(form->videoPanel->geometry().width(), client.width() - 314);
    EXPECT_EQ(form->videoPanel->geometry().left(), 295);
    EXPECT_EQ(form->ExtraireFrame->geometry().left(), 0);
    const QSize thumbnail = form->ExtraireFrame->size();
    auto &swap = Get<TCheckAction>("caBasculerVue");
    swap.SetChecked(true);
    EXPECT_EQ(form->ExtraireFrame->geometry().left(), client.width() - 276);
    EXPECT_EQ(Number("iaLeftFrame").Value(), client.width() - 276);
    EXPECT_EQ(form->videoPanel->geometry().left(), 19);
    EXPECT_EQ(form->ExtraireFrame->size(), thumbnail);
    EXPECT_EQ(swap.Caption(), "Put the Video to the Right");
    swap.SetChecked(false);
    EXPECT_EQ(form->videoPanel->geometry().left(), 295);
    EXPECT_EQ(swap.Caption(), "Put the Video to the Left");
    form->resize(300, 200);
    ProcessEventsFor(50);
    EXPECT_GE(form->width(), 708);
    EXPECT_GE(form->height(), 522);
}

// One side panel at a time; its command is checked; showing one closes the settings and about
// pages without a macro line.
TEST_F(MainWindow, ShowsOneSidePanelAtATime)
{
    auto &options = Get<TCheckAction>("caOptions", L::am);
    options.SetPlainChecked(true);
    Command("naShowSaveImagesFrame").trigger();
    EXPECT_EQ(Number("iaPanneauActif").Value(), 1);
    EXPECT_TRUE(form->SaveImagesFrame->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ExtraireFrame->isVisibleTo(form.get()));
    EXPECT_TRUE(Command("naShowSaveImagesFrame").isChecked());
    EXPECT_FALSE(options.Checked());
    Command("naShowExtraireFrame").trigger();
    EXPECT_FALSE(form->SaveImagesFrame->isVisibleTo(form.get()));
    EXPECT_TRUE(form->ExtraireFrame->isVisibleTo(form.get()));
    EXPECT_FALSE(Command("naShowSaveImagesFrame").isChecked());
    EXPECT_TRUE(Command("naShowExtraireFrame").isChecked());
    // Showing the panel on show again keeps it shown and checked.
    Command("naShowExtraireFrame").trigger();
    EXPECT_TRUE(Command("naShowExtraireFrame").isChecked());
}

// Every key of the catalogue reaches its action in the main window, and none is claimed twice.
TEST_F(MainWindow, EveryShortcutReachesItsAction)
{
    ShowActive();
    ShortcutCatcher catcher;
    std::vector<TCustomAbstractAction *> keyed;
    for (L which : TProgramCore::MainLists)
        for (TCustomAbstractAction *action : form->ActionList(which).Actions())
            if (!action->shortcuts().isEmpty()) {
                action->installEventFilter(&catcher);
                keyed.push_back(action);
            }
    ASSERT_GT(keyed.size(), 40u);
    for (TCustomAbstractAction *action : keyed) {
        if (!action->isEnabled())
            action->setEnabled(true); // a disabled command ignores its key by design
        for (const QKeySequence &keys : action->shortcuts()) {
            catcher.caught.clear();
            const QKeyCombination combination = keys[0];
            QTest::keyClick(form.get(), combination.key(), combination.keyboardModifiers());
            EXPECT_EQ(catcher.caught, std::set<QString>{action->objectName()})
                << action->objectName().toStdString() << " " << keys.toString().toStdString();
        }
    }
}

// Typing in the root field keeps its keys: "+" goes into the text and the volume stays.
TEST_F(MainWindow, TypingInTheRootFieldKeepsItsKeys)
{
    ShowActive();
    QLineEdit *root = form->SaveImagesFrame->NomRacineEdit;
    Command("naShowSaveImagesFrame").trigger();
    root->setFocus();
    ProcessEventsFor(20);
    ASSERT_TRUE(root->hasFocus());
    Runs volumeUp(form->FindMainAction("naIncVolume"));
    Runs play(form->FindMainAction("caPlay"));
    root->clear();
    QTest::keyClick(root, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(root, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(volumeUp.count, 0);
    EXPECT_EQ(play.count, 0);
    EXPECT_EQ(root->text(), "+");
    // Leaving the field gives the keys back.
    form->videoPanel->setFocus();
    ProcessEventsFor(20);
    EXPECT_FALSE(form->FindMainAction("naIncVolume")->shortcuts().isEmpty());
    EXPECT_FALSE(form->FindMainAction("caPlay")->shortcuts().isEmpty());
}

// The main menu and the video's pop-up menu hold the window's actions, captions from them.
TEST_F(MainWindow, MenusHoldTheActions)
{
    const QList<QAction *> menus = form->menuBar()->actions();
    QStringList titles;
    for (QAction *menu : menus)
        titles << menu->text().remove('&');
    EXPECT_EQ(titles, QStringList({"Files", "Video", "Images", "Inlay", "?"}));
    const QList<QAction *> video = menus[1]->menu()->actions();
    ASSERT_FALSE(video.isEmpty());
    EXPECT_EQ(video[0], form->FindMainAction("caFullscreen"));
    QStringList popup;
    for (QAction *entry : form->VideoMenu->actions())
        if (!entry->isSeparator())
            popup << (entry->menu() ? entry->text() : entry->objectName());
    EXPECT_EQ(popup.first(), "naGrab");
    EXPECT_TRUE(popup.contains("Settings panel"));
    EXPECT_EQ(popup.last(), "naQuit");
    // Disabled commands are disabled entries: nothing is open, nothing to grab.
    form->Session().VideoClosed();
    EXPECT_FALSE(form->FindMainAction("naGrab")->isEnabled());
}

// Each strip button runs its first command, and its second with Shift held down.
TEST_F(MainWindow, StripButtonsRunTheirSecondCommandWithShift)
{
    ShowActive();
    TNavigationStrip *strip = form->NavigationStrip;
    const struct {
        TNavButton *button;
        const char *plain, *shifted;
    } cases[] = {
        {strip->ReculeTrackBtn, "naReculeDebut", "naReculeTrack"},
        {strip->ReculeHighBtn, "naReculeMinute", "naRecule10Minutes"},
        {strip->ReculeMediumBtn, "naReculeSeconde", "naRecule10Secondes"},
        {strip->ReculeLowBtn, "naReculeFrame", "naRecule10Frames"},
        {strip->AvanceLowBtn, "naAvanceFrame", "naAvance10Frames"},
        {strip->AvanceMediumBtn, "naAvanceSeconde", "naAvance10Secondes"},
        {strip->AvanceHighBtn, "naAvanceMinute", "naAvance10Minutes"},
        {strip->AvanceTrackBtn, "naAvanceFin", "naAvanceTrack"},
    };
    strip->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plain);
        Runs plain(form->FindMainAction(c.plain));
        Runs shifted(form->FindMainAction(c.shifted));
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(plain.count, 1);
        EXPECT_EQ(shifted.count, 0);
        QTest::mouseClick(c.button, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(plain.count, 1);
        EXPECT_EQ(shifted.count, 1);
    }
    EXPECT_EQ(strip->PlayBtn->defaultAction(), form->FindMainAction("caPlay"));
}

// A pause request stops playback wherever it comes from.
TEST_F(MainWindow, APauseRequestPauses)
{
    OpenClip(MediaFacts::H264Aac.file);
    auto &play = Get<TCheckAction>("caPlay", L::NavMan);
    play.SetChecked(true);
    ProcessEventsFor(200);
    ASSERT_EQ(form->NavMan->GraphState(), 3);
    MessageWindow::PostMessage(form->Handle(), TShowForm::WM_PAUSEREQUEST);
    ProcessEventsFor(200);
    EXPECT_FALSE(play.Checked());
    EXPECT_NE(form->NavMan->GraphState(), 3);
}

// The slider takes the picture where it points on every kind of clip; the position field and
// the next image's name follow the picture on screen, and the grab then writes that name.
TEST_F(MainWindow, TheSliderAndThePositionFieldFollowThePicture)
{
    for (const auto &clip : {MediaFacts::H264Aac, MediaFacts::Mpeg2Ps, MediaFacts::DvPal,
                             MediaFacts::DvPalType1, MediaFacts::H264VorbisMkv, MediaFacts::Wmv2Wmv}) {
        SCOPED_TRACE(clip.file);
        StartCase();
        OpenClip(clip.file);
        Number("iaImageAjouter").SetValue(0); // names carry the time stamp
        QSlider *slider = form->PositionSlider;
        EXPECT_EQ(slider->value(), slider->minimum()) << "at the start";
        EXPECT_EQ(slider->minimum(), 0);
        // Where the slider is let go, two thirds along.
        const int target = slider->maximum() * 2 / 3;
        slider->setSliderDown(true);
        slider->setSliderPosition(target);
        slider->setSliderDown(false);
        ProcessEventsFor(300);
        const int64_t landed = form->NavMan->CurrentPosition();
        const int64_t wanted = int64_t(target) * TNavMan::SliderUnit;
        EXPECT_LE(std::abs(landed - wanted), form->NavMan->FrameDuration) << landed << " for " << wanted;
        const QString shown = form->PositionEdit->text();
        EXPECT_EQ(shown, PositionText(landed, form->NavMan->FrameDuration));
        EXPECT_NE(shown, "0:00:00:00");
        // Two frames on with the key: the field and the next name follow.
        QTest::keyClick(form.get(), Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(form.get(), Qt::Key_Right, Qt::ControlModifier);
        ProcessEventsFor(200);
        const QString after = form->PositionEdit->text();
        EXPECT_NE(after, shown);
        const QString stamp = QString(after).replace(':', '.');
        EXPECT_TRUE(form->ImageLab->text().endsWith("Kestrin_" + stamp + ".bmp"))
            << form->ImageLab->text().toStdString();
        const QString next = form->Session().NextImagePath();
        EXPECT_TRUE(next.startsWith(Pictures()));
        Command("naGrab").trigger();
        EXPECT_TRUE(QFile::exists(next)) << next.toStdString();
    }
}

// A file that cannot be shown says so: not in navy, with the reason on the video panel, and the
// numbering as it was.
TEST_F(MainWindow, AFailedOpenSaysWhy)
{
    const QString empty = folder + "empty.avi";
    const QString text = folder + "text.avi";
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("This is not a video at all.\n").repeated(200));
    }
    // A named pipe nobody writes to: opening it to read would wait for ever.
    const QString pipe = folder + "pipe.mpg";
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir(folder).mkdir("folder.mp4"));
    Number("iaNextNum").SetValue(7);
    for (const QString &path : {empty, text, folder + "missing.avi", pipe, folder + "folder.mp4"}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(form->ficmanOpenFile(path));
        EXPECT_TRUE(form->EnCoursLab->text().startsWith("Cannot open"))
            << form->EnCoursLab->text().toStdString();
        EXPECT_NE(form->EnCoursLab->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        EXPECT_FALSE(Command("naGrab").isEnabled());
        EXPECT_EQ(Number("iaNextNum").Value(), 7);
    }
}

// Paused after playing, or grabbed while playing, the saved image is the frame its name and the
// position field give: FFmpeg's decode of that frame is the nearest of its neighbours.
TEST_F(MainWindow, AGrabDuringOrAfterPlaybackNamesItsFrame)
{
    const auto &clip = MediaFacts::Mpeg2Ps;
    for (const bool pauseFirst : {true, false}) {
        SCOPED_TRACE(pauseFirst ? "paused" : "playing");
        StartCase();
        OpenClip(clip.file);
        Number("iaImageAjouter").SetValue(0);
        auto &play = Get<TCheckAction>("caPlay", L::NavMan);
        play.SetChecked(true);
        ProcessEventsFor(1200);
        if (pauseFirst) {
            play.SetChecked(false);
            ProcessEventsFor(300);
        }
        Command("naGrab").trigger();
        play.SetChecked(false);
        const QStringList saved = QDir(Pictures()).entryList(QDir::Files);
        ASSERT_EQ(saved.size(), 1);
        QString stamp = saved[0].mid(QString("Kestrin_").size());
        stamp.chop(4);
        const int64_t frameDuration = 400000;
        const int frame = int(ParsePositionText(stamp.replace('.', ':'), frameDuration) / frameDuration);
        if (pauseFirst)
            EXPECT_EQ(form->PositionEdit->text(), stamp);
        const QImage image(Pictures() + saved[0]);
        const auto reference = FfmpegFrames(TestMedia::Path(clip.file), frame - 1, 3, image.size());
        ASSERT_EQ(reference.size(), 3u) << frame;
        const double here = MeanDifference(image, reference[1]);
        EXPECT_LT(here, MeanDifference(image, reference[0])) << saved[0].toStdString();
        EXPECT_LT(here, MeanDifference(image, reference[2])) << saved[0].toStdString();
    }
}

// A clip dropped on the video opens; two files whose names differ only in case are two videos,
// each with its own picture.
TEST_F(MainWindow, ADroppedClipOpensAndNamesAreCaseSensitive)
{
    const QString upper = folder + "A.mp4";
    const QString lower = folder + "a.mp4";
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::H264Aac.file), upper));
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::Mpeg2Ps.file), lower));
    form = OpenWindow();
    ShowActive();
    const auto drop = [this](const QString &path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPointF at(10, 10);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->videoPanel, &enter);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->videoPanel, &dropped);
        ProcessEventsFor(100);
        return dropped.isAccepted();
    };
    ASSERT_TRUE(drop(upper));
    EXPECT_EQ(form->Session().VideoPath(), upper);
    EXPECT_TRUE(form->labFormatVideo->text().contains("640x360"))
        << form->labFormatVideo->text().toStdString();
    ASSERT_TRUE(drop(lower));
    EXPECT_EQ(form->Session().VideoPath(), lower);
    EXPECT_TRUE(form->labFormatVideo->text().contains("720x576"))
        << form->labFormatVideo->text().toStdString();
}

// The window opens videos by their content, whatever their name; an empty file with a video's
// name does not open.
TEST_F(MainWindow, OpensVideosByTheirContent)
{
    const struct {
        const char *name;
        bool video;
    } cases[] = {{"a.mpeg", true}, {"b.M2TS", true},  {"c.Mp4", true}, {"d.dv", false},
                 {"e.wav", true},  {"f.avi2", true},  {"g", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + c.name;
        if (c.video)
            ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::H264Aac.file), path));
        else
            QFile(path).open(QIODevice::WriteOnly);
        form->ficman->OpenName(path);
        EXPECT_EQ(form->Session().VideoPath() == path, c.video);
    }
}

// A key of the numeric keypad that reaches the window unmatched (as under X11) still runs the
// command it is the shortcut of, once.
TEST_F(MainWindow, KeypadKeysRunTheirCommands)
{
    ShowActive();
    QAction *louder = form->FindMainAction("naIncVolume");
    louder->setEnabled(true);
    Runs runs(louder);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
    QCoreApplication::sendEvent(form->videoPanel, &press);
    EXPECT_EQ(runs.count, 1);
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, "+");
    QCoreApplication::sendEvent(form->videoPanel, &plain);
    EXPECT_EQ(runs.count, 1) << "the main keyboard's + is not the keypad's";
}
