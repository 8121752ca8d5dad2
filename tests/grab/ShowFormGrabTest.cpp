// The main window names, grabs, copies and saves still images: real preferences in a portable
// INI file, real files on disk, the real clipboard; the picture comes from a source serving a
// fixed frame, as the video manager will.
#include "GrabWindow.h"

#include "grab/ExtraireFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

TEST_F(GrabWindow, NextNameFollowsEverySetting)
{
    // Each case starts from a fresh window through StartCase, applies only its own settings
    // through `set`, and names the file the window should grab next, relative to the pictures
    // folder.
    struct Case {
        const char *what;
        std::function<void(GrabWindow &)> set;
        const char *name;
    } cases[] = {
        {"defaults", [](GrabWindow &) {}, "Kestrin_0.00.00.00.bmp"},
        {"number", [](GrabWindow &w) { w.Command("naAjouterNumero").Apply(); }, "Kestrin_001.bmp"},
        {"number 7 of 3 digits",
         [](GrabWindow &w) {
             // Choice 1 of iaImageAjouter puts a counter after the root; with the default 3
             // digits, 7 is written as "007".
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaNextNum").SetValue(7);
         },
         "Kestrin_007.bmp"},
        {"frame 37 at 25 per second, JPEG",
         [](GrabWindow &w) {
             w.source.time = 37 * 400'000;
             w.source.frameDuration = 400'000;
             w.Command("naJpegExtension").Apply();
         },
         "Kestrin_0.00.01.12.jpg"},
        {"thirtieth frame at 30 per second",
         [](GrabWindow &w) {
             // 9'999'990 is exactly 30 frames of 333'333, so the name says one whole second; read
             // as plain time it would still be short of a second.
             w.source.time = 9'999'990;
             w.source.frameDuration = 333'333;
             w.Command("naAjouterTimeStamp").Apply();
         },
         "Kestrin_0.00.01.00.bmp"},
        {"video name cut to 8",
         [](GrabWindow &w) {
             // Choice 1 of iaNomFichierImage takes the root from the video's name; with the limit
             // on, the root keeps 8 characters, here "holiday." with its dot.
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaNextNum").SetValue(7);
             w.Number("iaNomFichierImage").SetValue(1);
             w.Flag("baLimiterLongueur").SetValue(true);
         },
         "holiday._007.bmp"},
        {"video name cut to 0",
         [](GrabWindow &w) {
             // A root length of 0 leaves no root at all, and the name starts at the separator.
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaNomFichierImage").SetValue(1);
             w.Flag("baLimiterLongueur").SetValue(true);
             w.Number("iaRacineLength").SetValue(0);
         },
         "_001.bmp"},
        {"extension set to 7 by a script",
         [](GrabWindow &w) {
             // An extension number outside the menu's choices still gives a name, as the case's
             // expected "jpg" shows.
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaImageExtension").SetValue(7);
         },
         "Kestrin_001.jpg"},
        {"extension set to 2",
         [](GrabWindow &w) {
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaImageExtension").SetValue(2);
         },
         "Kestrin_001.png"},
        {"own root, 5 digits",
         [](GrabWindow &w) {
             // The user's own root replaces "Kestrin", and 5 digits pad 1 to "00001".
             w.Text("waDefaultRacine").SetValue("Dune");
             w.Number("iaImageAjouter").SetValue(1);
             w.Number("iaDigits").SetValue(5);
         },
         "Dune_00001.bmp"},
        {"an unknown suffix choice keeps the last name",
         [](GrabWindow &w) {
             // The first command builds "Kestrin_001.bmp"; choice 5 is unknown, so neither it nor
             // the new number 9 changes the name.
             w.Command("naAjouterNumero").Apply();
             w.Number("iaImageAjouter").SetValue(5);
             w.Number("iaNextNum").SetValue(9);
         },
         "Kestrin_001.bmp"},
    };
    for (const Case &c : cases) {
        StartCase();
        c.set(*this);
        // The session's path and the label under the video must agree after every setting.
        EXPECT_EQ(form->Session().NextImagePath(), Pictures() + c.name) << c.what;
        EXPECT_EQ(form->ImageLab->text(), form->Session().NextImagePath()) << c.what;
    }
}

// The padded number text is announced on each change, so listeners need not rebuild it themselves.
TEST_F(GrabWindow, NumberTextFollowsTheNumberAndDigitsAndIsAnnounced)
{
    QStringList announced;
    QObject::connect(&form->Session(), &TSession::NumberTextChanged,
                     [&](const QString &t) { announced << t; });
    // From the default 3 digits, 0 reads "000"; 1 digit then gives "0".
    Number("iaNextNum").SetValue(0);
    Number("iaDigits").SetValue(1);
    // The digit count is only a minimum: 100 keeps all three digits with a 1-digit setting.
    Number("iaNextNum").SetValue(100);
    EXPECT_EQ(announced, (QStringList{"000", "0", "100"}));
    EXPECT_EQ(form->Session().NumberText(), "100");
}

TEST_F(GrabWindow, NextNameIsGreenWhenItsFileExistsAndMaroonOtherwise)
{
    Command("naAjouterNumero").Apply();
    // No file exists yet under the next name, so the label is maroon.
    EXPECT_EQ(form->ImageLab->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    QFile existing(Pictures() + "Kestrin_001.bmp");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The file appeared behind the window's back, so the name is rebuilt by hand to see the green.
    form->Session().RebuildNextImageName();
    EXPECT_EQ(form->ImageLab->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

// The stored frame keeps the source's 720 x 576; only the saved file is scaled to the aspect the
// video window reports.
TEST_F(GrabWindow, GrabSavesTheFrameAtItsDisplayAspectAndShowsTheThumbnail)
{
    const struct {
        const char *command;
        QSize aspect; // what the video window reports after the command
        int forced;
        QSize saved;
    } cases[] = {
        {"naForcer16x9", {16, 9}, 2, {720, 405}},
        {"naForcer4x3", {4, 3}, 1, {720, 540}},
        {"naForcerNative", {720, 576}, 3, {720, 576}},
        {"naForcerNormal", {0, 0}, 0, {720, 576}},
    };
    // The fixture sets the source after the window has loaded its preferences, yet the source
    // carries the stored choice 0.
    EXPECT_EQ(source.forced, 0) << "the stored setting reaches a source set after loading";
    Command("naAjouterNumero").Apply();
    // Each grab advances the counter, so the four cases land in Kestrin_001 to Kestrin_004.
    int number = 1;
    for (const auto &c : cases) {
        // Each forcing command passes its choice both to the source and to iaForcerAspectRatio;
        // 16:9 is 2, 4:3 is 1, native 3, normal 0.
        Command(c.command).Apply();
        EXPECT_EQ(source.forced, c.forced) << c.command;
        EXPECT_EQ(Number("iaForcerAspectRatio").Value(), c.forced) << c.command;
        // The reported aspect sets the saved height from the width of 720: 16:9 gives 720 * 9 / 16
        // = 405, 4:3 gives 540; an aspect of 720 x 576 or 0 x 0 leaves 576.
        source.aspect = c.aspect;
        Command("naGrab").Apply();
        // Pads the running number to 3 digits, as the naming settings do.
        const QString name = QString("Kestrin_%1.bmp").arg(number++, 3, 10, QChar('0'));
        const QImage saved(Pictures() + name);
        EXPECT_EQ(saved.size(), c.saved) << c.command;
        EXPECT_EQ(form->Session().CapturedFrame().size(), QSize(720, 576)) << c.command;
        EXPECT_EQ(saved.pixel(5, 5), qRgb(220, 0, 0)) << c.command;
        EXPECT_EQ(form->ExtraireFrame->labsnapname->text(), name);
        EXPECT_EQ(form->ExtraireFrame->labImagetteTaille->text(),
                  QString("%1 x %2").arg(c.saved.width()).arg(c.saved.height()));
    }
    // Four grabs move the counter from 1 to 5.
    EXPECT_EQ(Number("iaNextNum").Value(), 5);
    EXPECT_EQ(form->ExtraireFrame->SnapLab->text(), "0:00:01:12");
    EXPECT_EQ(form->ExtraireFrame->labsnapname->toolTip(), Saved);
    EXPECT_EQ(form->ExtraireFrame->labsnapname->palette().color(QPalette::Window), QColor(192, 220, 192));
    // After a grab the side panel switches to page 2 and shows the thumbnail frame, with Bevel3
    // hidden.
    EXPECT_EQ(Number("iaPanneauActif").Value(), 2);
    EXPECT_TRUE(form->ExtraireFrame->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ExtraireFrame->Bevel3->isVisibleTo(form.get()));
    EXPECT_EQ(source.waits, 4) << "each capture waits for a fresh frame";
}

TEST_F(GrabWindow, CopyGivesTheUnscaledFrameAndTheNameLabelSavesItUnderConsecutiveNumbers)
{
    Command("naAjouterNumero").Apply();
    // A copy puts the frame on the clipboard without scaling, while the snapshot kept for saving
    // is scaled to 720 x 405.
    Command("naCopy").Apply();
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(720, 576));
    EXPECT_EQ(form->Session().Snapshot().size(), QSize(720, 405));
    EXPECT_FALSE(form->Session().SnapshotSaved());
    EXPECT_EQ(form->ExtraireFrame->labsnapname->toolTip(), Unsaved);
    EXPECT_EQ(form->ExtraireFrame->labsnapname->cursor().shape(), Qt::PointingHandCursor);
    // A copy leaves the folder empty and the counter at 1, and marks the snapshot unsaved with a
    // pointing cursor on its name.
    EXPECT_TRUE(QDir(Pictures()).isEmpty()) << "a copy writes nothing";
    EXPECT_EQ(Number("iaNextNum").Value(), 1);

    // Painting the source white after the copy shows that clicks save the kept snapshot, not the
    // current frame.
    source.frame.fill(Qt::white); // the video moves on; the snapshot stays
    // Each click on the name label saves the snapshot under the next number: 001, then 002.
    Click(form->ExtraireFrame->labsnapname);
    Click(form->ExtraireFrame->labsnapname);
    const QImage first(Pictures() + "Kestrin_001.bmp"), second(Pictures() + "Kestrin_002.bmp");
    ASSERT_EQ(first.size(), QSize(720, 405));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.pixel(5, 5), qRgb(220, 0, 0));
    // Two saves move the counter from 1 to 3; once saved, the label's cursor goes back to the
    // arrow.
    EXPECT_EQ(Number("iaNextNum").Value(), 3);
    EXPECT_TRUE(form->Session().SnapshotSaved());
    EXPECT_EQ(form->ExtraireFrame->labsnapname->cursor().shape(), Qt::ArrowCursor);
}

// Each case answers the replace question once: "Yes" replaces and advances, "No" keeps the file
// and the number, "Cancel" also sets AbortFlag, "Yes to All" replaces and turns confirmation off.
TEST_F(GrabWindow, OverwriteQuestionAnswers)
{
    const struct {
        const char *answer;
        bool replaced, aborted, stillConfirming;
        int nextNumber;
    } cases[] = {
        {"Yes", true, false, true, 2},
        {"No", false, false, true, 1},
        {"Cancel", false, true, true, 1},
        {"Yes to All", true, false, false, 2},
    };
    for (const auto &c : cases) {
        // StartCase gives each answer a new window and an empty folder, so one case's "Yes to All"
        // cannot silence the next.
        StartCase();
        Command("naAjouterNumero").Apply();
        const QString path = Pictures() + "Kestrin_001.bmp";
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old picture");
        old.flush();
        // There before the window started: a file written since would be passed over.
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        old.close();
        // The dialog stub answers from this list in order; its record of questions must then hold
        // exactly one.
        dialogs->answers = {c.answer};
        Command("naGrab").Apply();
        ASSERT_EQ(dialogs->questions.size(), 1) << c.answer;
        EXPECT_EQ(dialogs->questions.first(),
                  "The file " + path +
                      " already exists. Do you want to replace it?\n\nClick on \"Yes to All\" to stop being "
                      "prompted.");
        // The old file held the text "old picture"; any other contents mean it was replaced.
        EXPECT_EQ(Contents(path) != "old picture", c.replaced) << c.answer;
        EXPECT_EQ(AbortFlag, c.aborted) << c.answer;
        EXPECT_EQ(Flag("baConfirmerImage").Value(), c.stillConfirming) << c.answer;
        EXPECT_EQ(Number("iaNextNum").Value(), c.nextNumber) << c.answer;
        EXPECT_EQ(form->Session().SnapshotSaved(), c.replaced) << c.answer;
    }
}

// Yes to All both silences later questions and is written to the preferences, so a new window
// keeps it.
TEST_F(GrabWindow, YesToAllStopsTheQuestionsAndIsStored)
{
    Command("naAjouterNumero").Apply();
    // The first grab meets no existing file and asks nothing.
    Command("naGrab").Apply();
    // Setting the counter back to 1 makes the next grab hit Kestrin_001.bmp again.
    Number("iaNextNum").SetValue(1);
    source.frame.fill(Qt::white);
    dialogs->answers = {"Yes to All"};
    Command("naGrab").Apply();
    Number("iaNextNum").SetValue(1);
    source.frame.fill(Qt::black);
    // With confirmation off, this third grab overwrites with black without a question.
    Command("naGrab").Apply();
    EXPECT_EQ(dialogs->questions.size(), 1) << "no question after Yes to All";
    EXPECT_EQ(QImage(Pictures() + "Kestrin_001.bmp").pixel(3, 3), qRgb(0, 0, 0)) << "overwritten silently";

    // The preferences are saved as at closing, then a new window reads them back.
    ASSERT_TRUE(form->gp.SaveAtClosing());
    form = OpenWindow();
    EXPECT_FALSE(Flag("baConfirmerImage").Value()) << "the choice survives a restart";
}

// A write into a missing folder reports the system's reason and changes nothing else; the snapshot
// stays ready for a later click.
TEST_F(GrabWindow, AFailedWriteKeepsTheNumberAndTheUnsavedState)
{
    // The folder has a space in its name and does not exist yet.
    const QString folder = dir.filePath("not yet") + "/";
    Text("waDossierSave").SetValue(folder);
    Command("naAjouterNumero").Apply();
    Command("naGrab").Apply();
    ASSERT_EQ(dialogs->messages.size(), 1);
    const QString prefix = QString("Cannot create file \"%1Kestrin_001.bmp\". ").arg(folder);
    EXPECT_TRUE(dialogs->messages.first().startsWith(prefix)) << dialogs->messages.first().toStdString();
    EXPECT_GT(dialogs->messages.first().size(), prefix.size()) << "the system's reason follows";
    // The counter advances only after a write succeeds.
    EXPECT_EQ(Number("iaNextNum").Value(), 1);
    EXPECT_FALSE(form->Session().SnapshotSaved());
    EXPECT_EQ(form->ExtraireFrame->labsnapname->toolTip(), Unsaved);
    EXPECT_FALSE(QDir(folder).exists()) << "the folder is not created";

    // Once the folder exists, a click on the name saves the kept snapshot, and only then does the
    // counter move to 2.
    ASSERT_TRUE(QDir().mkpath(folder)); // the user mends the folder and clicks the name
    Click(form->ExtraireFrame->labsnapname);
    EXPECT_EQ(QImage(folder + "Kestrin_001.bmp").size(), QSize(720, 405));
    EXPECT_EQ(Number("iaNextNum").Value(), 2);
}

// Three grabs at qualities 1, 50 and 100 go to Kestrin_001 to Kestrin_003.jpg in that order.
TEST_F(GrabWindow, JpegSnapshotsDecodeWithThePicture)
{
    Command("naJpegExtension").Apply();
    Command("naAjouterNumero").Apply();
    for (int quality : {1, 50, 100}) {
        Number("iaJpegCompressionQuality").SetValue(quality);
        Command("naGrab").Apply();
    }
    for (int n = 1; n <= 3; ++n) {
        const QString path = Pictures() + QString("Kestrin_00%1.jpg").arg(n);
        // Every file must begin with the JPEG start-of-image marker and decode to the scaled 720 x
        // 405 picture.
        EXPECT_TRUE(Contents(path).startsWith("\xFF\xD8\xFF")) << n;
        const QImage decoded(path, "JPEG");
        ASSERT_EQ(decoded.size(), QSize(720, 405)) << n;
        // The checks expect red on the left of the picture and blue on the right, even at quality
        // 1.
        EXPECT_GT(qRed(decoded.pixel(100, 200)), 150) << n;
        EXPECT_GT(qBlue(decoded.pixel(600, 200)), 150) << n;
    }
    // Quality 1 must give a smaller file than quality 100.
    EXPECT_LT(Contents(Pictures() + "Kestrin_001.jpg").size(),
              Contents(Pictures() + "Kestrin_003.jpg").size());
}

// One odd row painted white among red rows stands for the comb of an interlaced frame.
TEST_F(GrabWindow, DeinterlacingCorrectsTheCapturedFrameBeforeScaling)
{
    for (int x = 100; x < 110; ++x) // a comb tooth on odd row 201
        source.frame.setPixel(x, 201, qRgb(255, 255, 255));
    // A native aspect keeps the snapshot at the frame's size, so pixel (105, 201) is the same
    // place in both.
    source.aspect = {720, 576};
    Command("naCopy").Apply();
    EXPECT_EQ(form->Session().CapturedFrame().pixel(105, 201), qRgb(255, 255, 255));

    // With deinterlacing on, the odd row is rebuilt from its red neighbours, and the captured
    // frame, the snapshot and the clipboard all show red.
    Flag("baImageDeinterlacer").SetValue(true);
    Command("naCopy").Apply();
    EXPECT_EQ(form->Session().CapturedFrame().pixel(105, 201), qRgb(220, 0, 0));
    EXPECT_EQ(QImage(form->Session().Snapshot()).pixel(105, 201), qRgb(220, 0, 0));
    EXPECT_EQ(QApplication::clipboard()->image().pixel(105, 201), qRgb(220, 0, 0));
}

// A grab that gets no picture from the renderer saves nothing and says why: neither the blank
// snapshot of a video just opened nor the previous frame again under the next name. The number
// waits for the next real grab.
TEST_F(GrabWindow, WithoutAPictureFromTheRendererNothingIsSavedAndTheUserIsTold)
{
    Command("naAjouterNumero").Apply();
    // The source refuses to deliver a frame, as the renderer does before it has one.
    source.deliver = false;
    Command("naGrab").Apply();
    EXPECT_FALSE(QFile::exists(Pictures() + "Kestrin_001.bmp")) << "no blank image";
    EXPECT_EQ(dialogs->messages, QStringList{TSession::NoPictureText()});
    EXPECT_TRUE(form->ExtraireFrame->labsnapname->text().isEmpty()) << "the thumbnail is not touched";

    source.deliver = true;
    Command("naGrab").Apply();
    EXPECT_EQ(QImage(Pictures() + "Kestrin_001.bmp").pixel(5, 5), qRgb(220, 0, 0));
    source.deliver = false;
    // A second failure must not reuse the frame of the earlier grab: the captured frame is emptied
    // and 002 is not written.
    Command("naGrab").Apply();
    EXPECT_FALSE(QFile::exists(Pictures() + "Kestrin_002.bmp")) << "no copy of the previous frame";
    EXPECT_TRUE(form->Session().CapturedFrame().isNull());
    // The counter moved only for the one real grab, from 1 to 2.
    EXPECT_EQ(Number("iaNextNum").Value(), 2);
}

// Opening a video resets the counter only when baRAZWhenOpenFile is set; a file without pictures
// turns off grabbing and the sliders, and closing clears the thumbnail but keeps the next name.
TEST_F(GrabWindow, OpeningAndClosingVideosSwitchTheGrabCommandsAndTheNumbering)
{
    auto &grab = Command("naGrab");
    auto &sliders = Get<TCheckAction>("caSliders");
    Command("naAjouterNumero").Apply();
    Number("iaNextNum").SetValue(9);
    // With the reset off, opening keeps the counter at 9.
    Flag("baRAZWhenOpenFile").SetValue(false);
    form->Session().VideoOpened("/videos/second.mpg", true, {768, 576});
    EXPECT_EQ(Number("iaNextNum").Value(), 9);
    Flag("baRAZWhenOpenFile").SetValue(true);
    // With the reset on and the root taken from the video, the next name becomes third_001.bmp.
    Number("iaNomFichierImage").SetValue(1);
    form->Session().VideoOpened("/videos/third.mpg", true, {768, 576});
    EXPECT_EQ(Number("iaNextNum").Value(), 1);
    EXPECT_EQ(form->Session().NextImagePath(), Pictures() + "third_001.bmp");
    EXPECT_TRUE(grab.isEnabled());
    EXPECT_TRUE(form->ImageLab->isVisibleTo(form.get()));
    Command("naGrab").Apply();

    sliders.SetChecked(true);
    // A file opened without pictures disables Grab and Copy, unchecks and disables the sliders,
    // and hides the name label.
    form->Session().VideoOpened("/videos/sound.wav", false, {});
    EXPECT_FALSE(grab.isEnabled());
    EXPECT_FALSE(Command("naCopy").isEnabled());
    EXPECT_FALSE(sliders.Checked());
    EXPECT_FALSE(sliders.isEnabled());
    EXPECT_FALSE(form->ImageLab->isVisibleTo(form.get()));

    form->Session().VideoOpened("/videos/third.mpg", true, {768, 576});
    // Closing disables Grab, clears the thumbnail's name, size and picture, and shows Bevel3
    // again.
    form->Session().VideoClosed();
    EXPECT_FALSE(grab.isEnabled());
    EXPECT_TRUE(form->ExtraireFrame->labsnapname->text().isEmpty());
    EXPECT_TRUE(form->ExtraireFrame->labImagetteTaille->text().isEmpty());
    EXPECT_TRUE(form->ExtraireFrame->Thumbnail->pixmap().isNull());
    EXPECT_TRUE(form->ExtraireFrame->Bevel3->isVisibleTo(form.get()));
    EXPECT_EQ(form->Session().NextImagePath(), Pictures() + "third_001.bmp") << "closing leaves the name";
}

TEST_F(GrabWindow, BeforeAnyVideoTheGrabCommandsAreOffAndNothingIsWritten)
{
    // A new window has no video yet, so its commands start disabled.
    form = OpenWindow();
    Text("waDossierSave").SetValue(Pictures());
    EXPECT_FALSE(Command("naGrab").isEnabled());
    EXPECT_FALSE(Command("naCopy").isEnabled());
    // Applying a disabled command directly still writes nothing, shows no message and leaves the
    // counter at 1.
    Command("naGrab").Apply(); // as a script may
    EXPECT_TRUE(QDir(Pictures()).isEmpty());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(Number("iaNextNum").Value(), 1);
}

// A press on the video saves when baSauverQuandClic is set and copies when it is not; with the
// sliders on, it does neither.
TEST_F(GrabWindow, ClicksOnTheVideoAndOnTheThumbnail)
{
    const struct {
        bool sauverQuandClic, sliders;
        bool saved, copied;
    } cases[] = {
        {true, false, true, false},
        {false, false, false, true},
        {true, true, false, false},
    };
    for (const auto &c : cases) {
        StartCase();
        QApplication::clipboard()->clear();
        Flag("baSauverQuandClic").SetValue(c.sauverQuandClic);
        Get<TCheckAction>("caSliders").SetChecked(c.sliders);
        // The press alone must act, as the folder is checked before the release is sent.
        SendLeftButton(form->videoPanel, QEvent::MouseButtonPress);
        EXPECT_EQ(!QDir(Pictures()).isEmpty(), c.saved) << c.sauverQuandClic << c.sliders;
        // The release must not grab a second time: the folder still holds at most one file.
        SendLeftButton(form->videoPanel, QEvent::MouseButtonRelease);
        EXPECT_EQ(QDir(Pictures()).entryList(QDir::Files).size(), c.saved ? 1 : 0) << "the press grabs, once";
        EXPECT_EQ(!QApplication::clipboard()->image().isNull(), c.copied) << c.sauverQuandClic << c.sliders;
    }

    // The navigator's position text shows whether a click on the thumbnail moves the video.
    auto &position = Get<TWidestringAction>("waStrPosition", L::NavMan);
    position.SetValue("0:00:09:00");
    // Without a snapshot the click changes nothing.
    Click(form->ExtraireFrame->Thumbnail);
    EXPECT_EQ(position.Value(), "0:00:09:00") << "no snapshot, no position";
    Command("naCopy").Apply();
    // After a copy, the click moves to the snapshot's time, 0:00:01:12.
    Click(form->ExtraireFrame->Thumbnail);
    EXPECT_EQ(position.Value(), "0:00:01:12");
}
