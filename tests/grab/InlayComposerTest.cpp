#include "GrabWindow.h"

#include "grab/DVIncrustFrame.h"
#include "grab/IncrusterFrame.h"
#include "grab/InlaySliders.h"
#include "session/InlayComposer.h"
#include "session/TimeDifference.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include "framework/DoubleAction.h"
#include "framework/FontAction.h"
#include "framework/PointAction.h"
#include "output/VideoMan.h"
#include "platform/core/DateTimeFormat.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace
{

// A window with a real video open through its file manager, saving into Pictures().
class Inlay : public GrabWindow
{
  protected:
    void Open(const QString &path)
    {
        form = OpenWindow();
        Text("waDossierSave").SetValue(Pictures());
        ASSERT_TRUE(form->ficmanOpenFile(path)) << path.toStdString();
        ProcessEventsFor(100); // the first recording date reaches the DV panel
    }
    const TInsertLine &Line(int index) const { return form->vidman->InsertLines[size_t(index)]; }
    TCheckAction &Check(const char *name, L list = L::gpal) { return Get<TCheckAction>(name, list); }
    TDoubleAction &Difference() { return Get<TDoubleAction>("daDecalageHoraire"); }
    void Patterns(const QString &line1, const QString &line2)
    {
        Text("waIncrustPattern1").SetValue(line1);
        Text("waIncrustPattern2").SetValue(line2);
        Check("caInsertTextOn", L::vidman).SetChecked(true);
    }
    QStringList Saved() const { return QDir(Pictures()).entryList(QDir::Files, QDir::Name); }
};

} // namespace

// Placeholders in any case; an empty first pattern leaves only line 2; the folder, name and
// extension come from the video opened; the number follows the next image's number.
TEST_F(Inlay, PatternsExpandWithTheValuesOfTheVideoOnShow)
{
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    Open(path);
    const QString folder = QFileInfo(path).absolutePath() + "/";

    Number("iaDigits").SetValue(3);
    Number("iaNextNum").SetValue(7);
    Patterns("No %n here", "%f%E in %p");
    EXPECT_TRUE(Line(0).Visible);
    EXPECT_EQ(Line(0).Text, "No 007 here");
    EXPECT_EQ(Line(1).Text, "h264_aac.mp4 in " + folder);

    Number("iaNextNum").SetValue(12);
    EXPECT_EQ(Line(0).Text, "No 012 here") << "a new number reaches the inlay";

    Patterns("", "%S");
    EXPECT_FALSE(Line(0).Visible);
    EXPECT_EQ(Line(0).Text, "");
    EXPECT_TRUE(Line(1).Visible);
    EXPECT_EQ(Line(1).Text, "0:00:00:00");
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:03:07");
    EXPECT_EQ(Line(1).Text, "0:00:03:07");
}

// A %P pattern set before any video shows the folder of the video opened afterwards.
TEST_F(Inlay, FolderPatternFollowsTheVideoOpenedLater)
{
    form = OpenWindow();
    Patterns("%P", "");
    EXPECT_EQ(Line(0).Text, "") << "no video yet";
    const QString path = TestMedia::Path(MediaFacts::DvPal.file);
    ASSERT_TRUE(form->ficmanOpenFile(path));
    EXPECT_EQ(Line(0).Text, QFileInfo(path).absolutePath() + "/");
}

// Switching the inlay off stops every source; the system time runs only for %R.
TEST_F(Inlay, SourcesFollowThePatternsAndTheSwitch)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    TInlayComposer &inlay = form->Inlay();
    Patterns("%r %N", "%F");
    EXPECT_TRUE(inlay.SysDateTimerActive());
    EXPECT_TRUE(inlay.NumberNotifications());
    EXPECT_TRUE(inlay.FileNameNotifications());
    ProcessEventsFor(2 * TInlayComposer::SysDateIntervalMs);
    EXPECT_EQ(Line(0).Text.left(10), FormatDateTime("c", Now()).left(10)) << Line(0).Text.toStdString();
    Check("caInsertTextOn", L::vidman).SetChecked(false);
    EXPECT_FALSE(inlay.SysDateTimerActive());
    EXPECT_FALSE(inlay.NumberNotifications());
    EXPECT_FALSE(inlay.FileNameNotifications());
}

// The datecode command with the default formats writes each clip's recording date on line 1 and
// its time on line 2: the generated clips in every container, and real camcorder frames.
TEST_F(Inlay, DatecodeCommandShowsTheRecordingDateAndTime)
{
    const struct {
        QString path;
        int year, month, day, hour, minute, second;
    } cases[] = {
        {TestMedia::Path(MediaFacts::DvPal.file), 2024, 3, 14, 15, 9, 26},
        {TestMedia::Path(MediaFacts::DvNtsc.file), 2023, 11, 5, 8, 7, 6},
        {TestMedia::Path(MediaFacts::DvPalType1.file), 2024, 3, 14, 15, 9, 26},
        {TestMedia::Path(MediaFacts::DvNtscType2.file), 2023, 11, 5, 8, 7, 6},
        {TestMedia::KeptPath("dv-real/sony_perfect.dv"), 2024, 7, 8, 19, 55, 58},
        {TestMedia::KeptPath("dv-real/sony_good_quality.dv"), 2024, 7, 8, 19, 55, 58},
        {TestMedia::KeptPath("dv-real/sony_subcode_errors.dv"), 2000, 12, 3, 10, 15, 59},
        {TestMedia::KeptPath("dv-real/sony_head_clog.dv"), 2000, 12, 3, 10, 15, 57},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        StartCase();
        Open(c.path);
        ASSERT_TRUE(Command("naInsertDatecode").isEnabled());
        Command("naInsertDatecode").Apply();
        const TDateTime recorded =
            EncodeDate(c.year, c.month, c.day) + EncodeTime(c.hour, c.minute, c.second, 0);
        EXPECT_TRUE(Check("caInsertTextOn", L::vidman).Checked());
        EXPECT_EQ(Line(0).Text, FormatDateTime("ddddd", recorded));
        EXPECT_EQ(Line(1).Text, FormatDateTime("tt", recorded));
    }
}

// The stream notifier reads samples ahead of the picture on show; the inlay and the DV panel still
// give the date of that picture, on both sides of the second the recording date changes.
TEST_F(Inlay, DatecodeBelongsToThePictureOnShow)
{
    for (const char *file : {MediaFacts::DvPal.file, MediaFacts::DvPalType1.file}) {
        SCOPED_TRACE(file);
        StartCase();
        Open(TestMedia::Path(file));
        Text("waFormatDatecode1").SetValue("hh:nn:ss");
        Patterns("%D", "");
        auto &position = Get<TWidestringAction>("waStrPosition", L::NavMan);
        for (const auto &[at, shown] :
             {std::pair{"0:00:00:24", "15:09:26"}, std::pair{"0:00:01:00", "15:09:27"},
              std::pair{"0:00:00:23", "15:09:26"}}) {
            position.SetValue(at);
            EXPECT_EQ(Line(0).Text, shown) << at;
            ProcessEventsFor(100);
            const TDateTime date =
                EncodeDate(2024, 3, 14) + EncodeTime(15, 9, QString(shown).right(2).toInt(), 0);
            EXPECT_EQ(form->DVIncrustFrame->labDvDate->text(),
                      "Date of the DV video: " + FormatDateTime("ddddd tt", date))
                << at;
        }
    }
}

// While the video plays, every expansion pairs the recording second with the position of the same
// picture.
TEST_F(Inlay, DatecodeFollowsThePicturesWhilePlaying)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    Text("waFormatDatecode1").SetValue("ss");
    Patterns("%D %S", "");
    Get<TCheckAction>("caPlay", L::NavMan).SetChecked(true);
    QSet<QString> seen;
    for (int i = 0; i < 100 && seen.size() < 30; ++i) {
        ProcessEventsFor(15);
        seen.insert(Line(0).Text);
    }
    Get<TCheckAction>("caPlay", L::NavMan).SetChecked(false);
    EXPECT_GE(seen.size(), 10);
    for (const QString &text : seen) {
        const QStringList parts = text.split(QRegularExpression("[ :]"));
        ASSERT_EQ(parts.size(), 5) << text.toStdString();
        const int frame = parts[3].toInt() * 25 + parts[4].toInt();
        EXPECT_EQ(parts[0].toInt(), 26 + frame / 25) << text.toStdString();
    }
}

// Tape without a date leaves %D empty; the commands that need DV are disabled on other video and
// once the video is closed.
TEST_F(Inlay, NoDateLeavesTheDatecodeEmpty)
{
    Open(TestMedia::KeptPath("dv-real/sony_drop_frame.dv"));
    EXPECT_TRUE(Command("naInsertDatecode").isEnabled()) << "DV, even without a date";
    Command("naInsertDatecode").Apply();
    EXPECT_TRUE(Line(0).Visible);
    EXPECT_EQ(Line(0).Text, "");
    EXPECT_EQ(form->DVIncrustFrame->labDvDate->text().left(17), "Fictitious date: ");

    StartCase();
    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    EXPECT_FALSE(Command("naInsertDatecode").isEnabled());
    EXPECT_FALSE(Command("naInsertTimecode").isEnabled());
    const auto buttons = form->IncrusterFrame->findChildren<QToolButton *>();
    const auto dvDate =
        std::find_if(buttons.begin(), buttons.end(), [](auto *b) { return b->text() == "DV date"; });
    ASSERT_NE(dvDate, buttons.end());
    EXPECT_FALSE((*dvDate)->isEnabled()) << "the panel's button follows the command";

    StartCase();
    Open(TestMedia::Path(MediaFacts::DvNtsc.file));
    ASSERT_TRUE(Command("naInsertTimecode").isEnabled());
    form->ficmanCloseFile(TestMedia::Path(MediaFacts::DvNtsc.file));
    EXPECT_FALSE(Command("naInsertTimecode").isEnabled()) << "closed";
}

// The difference moves the date in %D and the DV panel shows the recording date and the shift.
TEST_F(Inlay, TimeDifferenceShiftsTheDatecode)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    Command("naInsertDatecode").Apply();
    Text("waFormatDatecode1").SetValue("yyyy-mm-dd hh:nn:ss");
    Difference().SetValue(1 + 2.5 / 24);
    EXPECT_EQ(Line(0).Text, "2024-03-15 17:39:26");
    const TDateTime recorded = EncodeDate(2024, 3, 14) + EncodeTime(15, 9, 26, 0);
    EXPECT_EQ(form->DVIncrustFrame->labDvDate->text(),
              "Date of the DV video: " + FormatDateTime("ddddd tt", recorded));
    EXPECT_EQ(form->DVIncrustFrame->labDifference->text(), " 1 day 02 h 30 m");
    EXPECT_EQ(form->DVIncrustFrame->cbFormat1->currentText(), "yyyy-mm-dd hh:nn:ss");
}

TEST(TimeDifferenceText, NamesEachPart)
{
    const struct {
        double days;
        const char *text;
    } cases[] = {
        {(2 + 15 / 60.0) / 24, " 02 hours 15 m"},
        {1 / 24.0, " 01 hour"},
        {90 / 86400.0, " 01 minute 30 s"},
        {3 + 2 / 24.0, " 3 days 02 h"},
        {-1 / 24.0, " -01 hour"},
        {0, "none"},
        {1 / 86400.0, " 01 second"},
        {-(1 + 1 / 1440.0), " -1 day -01 m"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeDifference::Text(c.days), c.text) << c.days;
}

// Leaving advanced mode rounds to whole hours and shows the hours field; in advanced mode the date
// fields edit the shifted date itself.
TEST_F(Inlay, AdvancedModeEditsTheShiftedDate)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    TDVIncrustFrame &panel = *form->DVIncrustFrame;
    Check("caDecalageAvance").SetChecked(true);
    Difference().SetValue((1 + 40 / 60.0) / 24);
    EXPECT_EQ(panel.seHour->value(), 16);
    EXPECT_EQ(panel.seMinute->value(), 49);
    EXPECT_EQ(panel.deDate->date(), QDate(2024, 3, 14));

    panel.seSecond->setValue(36); // ten seconds more
    EXPECT_NEAR(Difference().Value() * 86400, 100 * 60 + 10, 1e-3);

    Check("caDecalageAvance").SetChecked(false);
    EXPECT_DOUBLE_EQ(Difference().Value(), 2 / 24.0);
    EXPECT_EQ(panel.seHours->value(), 2);
    EXPECT_FALSE(panel.seHours->isHidden());
    EXPECT_TRUE(panel.deDate->isHidden());

    panel.seHours->setValue(-3);
    EXPECT_DOUBLE_EQ(Difference().Value(), -3 / 24.0);
    panel.btnReset->click();
    EXPECT_EQ(Difference().Value(), 0);
    EXPECT_EQ(panel.labDifference->text(), "none");
}

// The size box: a number turns automatic size off, "auto" on again, a word gives 14 points; the
// font's single attributes change only themselves.
TEST_F(Inlay, SizeBoxAndSingleAttributes)
{
    form = OpenWindow();
    TIncrusterFrame &panel = *form->IncrusterFrame;
    auto &font = Get<TFontAction>("faInsertFont", L::vidman);
    auto &autoSize = Flag("baInsertAutoSize");
    ASSERT_TRUE(autoSize.Value());
    const TFont before = font.Value();

    panel.cbFontSize->setCurrentText("20");
    emit panel.cbFontSize->textActivated("20");
    EXPECT_FALSE(autoSize.Value());
    EXPECT_EQ(font.Value().Size, 20);
    EXPECT_EQ(panel.cbFontSize->currentText(), "20");
    EXPECT_FALSE(form->vidman->InsertAutoSize());

    panel.ChooseSize("auto");
    EXPECT_TRUE(autoSize.Value());
    EXPECT_TRUE(form->vidman->InsertAutoSize());
    EXPECT_EQ(panel.cbFontSize->currentText(), "auto");
    panel.ChooseSize("big");
    EXPECT_EQ(font.Value().Size, 14);

    Flag("baInsertFontItalic").SetValue(true);
    Text("waInsertFontName").SetValue("DejaVu Serif");
    TFont expected = before;
    expected.Size = 14;
    expected.Italic = true;
    expected.Name = "DejaVu Serif";
    EXPECT_EQ(font.Value(), expected);
    EXPECT_TRUE(panel.btnItalic->isChecked());
    EXPECT_EQ(form->vidman->InsertFont(), expected);
}

// The subtitle preset: centred at (5000, 8200), white, a size from the picture's height, border 2.
TEST_F(Inlay, SubtitlePreset)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    Get<TIntegerAction>("iaInsertAlignLines", L::vidman).SetValue(0);
    Get<TIntegerAction>("iaInsertBorderWidth", L::vidman).SetValue(5);
    Command("naSoustitres").Apply();
    EXPECT_EQ(form->vidman->InsertAlignLines(), 2);
    EXPECT_EQ(form->vidman->InsertPosition(), QPoint(5000, 8200));
    EXPECT_EQ(form->vidman->InsertFont().Size, 576 / 30);
    EXPECT_EQ(form->vidman->InsertFont().Color, 0xFFFFFFu);
    EXPECT_EQ(form->vidman->InsertBorderWidth(), 2);
    EXPECT_EQ(form->IncrusterFrame->btnBorder->text(), "2 pixels");
    EXPECT_TRUE(form->IncrusterFrame->btnAlignCenter->isChecked());
}

// A grab carries the inlay: the saved picture differs from the one without it from just above the
// anchor down, and nowhere higher.
TEST_F(Inlay, GrabCarriesTheInlay)
{
    const QString path = TestMedia::Path(MediaFacts::DvPal.file);
    Open(path);
    Number("iaImageAjouter").SetValue(1);
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:01:00");
    Command("naGrab").Apply();
    Command("naInsertDatecode").Apply();
    Command("naGrab").Apply();
    const QStringList saved = Saved();
    ASSERT_EQ(saved.size(), 2);
    const QImage plain = QImage(Pictures() + saved[0]).convertToFormat(QImage::Format_RGB32);
    const QImage inlaid = QImage(Pictures() + saved[1]).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(plain.size(), inlaid.size());
    int above = 0, around = 0;
    const int anchorY = plain.height() * 8200 / 10000;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != inlaid.pixel(x, y))
                ++(y < anchorY - 48 ? above : around);
    EXPECT_EQ(above, 0);
    EXPECT_GT(around, 1000);
}

TEST(InlaySliders, AClickGivesTheAnchorInTenThousandthsOfThePicture)
{
    const QRect picture(100, 50, 400, 200);
    const struct {
        QPoint click, anchor;
    } cases[] = {
        {{100, 50}, {0, 0}},        {{500, 250}, {10000, 10000}}, {{300, 214}, {5000, 8200}},
        {{90, 260}, {-250, 10500}}, {{499, 51}, {9975, 50}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TInlaySliders::PositionAt(c.click, picture), c.anchor) << c.click.x() << "," << c.click.y();
}

// The sliders replace the navigation strip and switch the inlay on; they and the position setting
// follow each other, the vertical one counting upwards; a click on the picture places the anchor.
TEST_F(Inlay, SlidersAndClicksPlaceTheAnchor)
{
    Open(TestMedia::Path(MediaFacts::DvPal.file));
    form->show();
    auto &position = Get<TPointAction>("paInsertPosition", L::vidman);
    auto &sliders = Check("caSliders");
    TInlaySliders &bars = form->InlaySliders();
    EXPECT_EQ(position.Value(), QPoint(5000, 8200)) << "the default anchor";
    sliders.SetChecked(true);
    EXPECT_TRUE(Check("caInsertTextOn", L::vidman).Checked());
    EXPECT_TRUE(bars.Horizontal->isVisible());
    EXPECT_EQ(bars.Vertical->value(), 1800);

    bars.Vertical->setValue(3000);
    bars.Horizontal->setValue(2500);
    EXPECT_EQ(position.Value(), QPoint(2500, 7000));
    position.SetValue(QPoint(1000, 9000));
    EXPECT_EQ(bars.Horizontal->value(), 1000);
    EXPECT_EQ(bars.Vertical->value(), 1000);

    const QRect picture = form->vidman->WindowRect().ToQRect();
    ASSERT_GT(picture.width(), 0);
    const QPoint at = picture.topLeft() + QPoint(picture.width() / 4, picture.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, form->videoPanel->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form->videoPanel, &press);
    EXPECT_EQ(position.Value(), TInlaySliders::PositionAt(at, picture));
    EXPECT_TRUE(Saved().isEmpty()) << "a click places the anchor instead of grabbing";

    Check("caInsertTextOn", L::vidman).SetChecked(false);
    EXPECT_FALSE(sliders.Checked());
    EXPECT_FALSE(bars.Horizontal->isVisible());
}

// The panels' controls write their settings, and the settings, however set, show in the controls.
TEST_F(Inlay, PanelsAndSettingsFollowEachOther)
{
    form = OpenWindow();
    TIncrusterFrame &panel = *form->IncrusterFrame;
    panel.edPattern1->setText("Clip %F");
    emit panel.edPattern1->editingFinished();
    EXPECT_EQ(Text("waIncrustPattern1").Value(), "Clip %F");
    EXPECT_EQ(form->vidman->InsertPatterns[0], "Clip %F");
    Text("waIncrustPattern2").SetValue("%S");
    EXPECT_EQ(panel.edPattern2->text(), "%S");
    panel.edPerso1->setText("Holidays");
    EXPECT_EQ(Text("waInsertPerso1").Value(), "Holidays");
    Text("waInsertPerso2").SetValue("2010");
    EXPECT_EQ(panel.edPerso2->text(), "2010");
    Command("naInsertPerso").Apply();
    EXPECT_EQ(panel.edPattern1->text(), "Holidays");
    EXPECT_EQ(panel.edPattern2->text(), "2010");

    auto &transparency = Get<TDoubleAction>("daInsertTransparency", L::vidman);
    panel.seTransparency->setValue(40);
    EXPECT_DOUBLE_EQ(transparency.Value(), 0.4);
    transparency.SetValue(0.666);
    EXPECT_EQ(panel.seTransparency->value(), 67);
    panel.btnAlignRight->click();
    EXPECT_EQ(form->vidman->InsertAlignLines(), 1);
    EXPECT_TRUE(panel.btnAlignRight->isChecked());
    EXPECT_FALSE(panel.btnAlignCenter->isChecked());
    panel.btnBorder->menu()->actions().at(3)->trigger();
    EXPECT_EQ(form->vidman->InsertBorderWidth(), 3);
    EXPECT_EQ(panel.btnBorder->text(), "3 pixels");

    TDVIncrustFrame &dv = *form->DVIncrustFrame;
    Text("waFormatDatecode2").SetValue("dddd");
    EXPECT_EQ(dv.cbFormat2->currentText(), "dddd");
    Text("waFormatDatecode2").SetValue("yyyy");
    EXPECT_EQ(dv.cbFormat2->currentText(), "dddd") << "only listed formats show in the second box";
    Text("waFormatDatecode1").SetValue("yyyy");
    EXPECT_EQ(dv.cbFormat1->currentText(), "yyyy");
    emit dv.cbFormat1->textActivated("hh:mm");
    EXPECT_EQ(Text("waFormatDatecode1").Value(), "hh:mm");
    EXPECT_EQ(form->vidman->DateFormats[0], "hh:mm");
}
