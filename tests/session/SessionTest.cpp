// The operations on one video without a window: the program's core on a fresh program folder
// with portable preferences, real clips, real files on disk.
#include "session/Session.h"
#include "session/ContactSheet.h"
#include "session/ProgramCore.h"
#include "session/SheetLayout.h"

#include "files/FichierMan.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/IniPreferencesMan.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/WidestringAction.h"
#include "media/NavMan.h"
#include "platform/core/Logging.h"
#include "platform/graph/StreamThread.h"
#include "platform/graph/VideoDecoderFilter.h"
#include "support/FfmpegFrames.h"
#include "support/HangingFilter.h"
#include "support/MediaFacts.h"
#include "support/PictureLook.h"
#include "support/ProcessEvents.h"
#include "support/ProgramFolderTest.h"
#include "support/QStringPrinter.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestMedia.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using L = ActionCatalogue::List;

namespace
{

class SessionTest : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        StartCase();
    }
    void ReleaseProgram() override { core.reset(); }

    // The core on the program folder, its preferences loaded, pictures saved in Pictures().
    void Start()
    {
        core.reset();
        core = std::make_unique<TProgramCore>(folder, FreshRegistry());
        core->gp.LoadAtStart();
        Text("waDossierSave").SetValue(Pictures());
    }
    // The core on a fresh program folder, for the next case of a table.
    void StartCase()
    {
        core.reset();
        NewProgramFolder();
        Start();
    }
    void Open(const QString &path) { ASSERT_TRUE(Session().Open(path)); }

    TSession &Session() { return core->Session(); }
    QStringList Saved() const { return QDir(Pictures()).entryList(QDir::Files, QDir::Name); }
    template <class A> A &Get(const char *name, L list = L::gpal)
    {
        return *FindAction<A>(core->ActionList(list), name);
    }
    TWidestringAction &Text(const char *name) { return Get<TWidestringAction>(name); }

    std::unique_ptr<TProgramCore> core;
};

} // namespace

// A grab at a typed position saves exactly that frame, scaled to the display aspect: FFmpeg's
// decode of the same frame, scaled to the same size, is the nearest of its neighbours and nearly
// equal.
TEST_F(SessionTest, SavesTheExactFrameAtTheDisplayAspect)
{
    const struct {
        const char *file;
        const char *position;
        int frame;
        QSize saved;
    } cases[] = {
        {MediaFacts::H264Aac.file, "0:00:03:07", 82, {640, 360}},
        {MediaFacts::Mpeg2Ps.file, "0:00:01:13", 38, {720, 405}},
        {MediaFacts::H264VorbisMkv.file, "0:00:02:15", 75, {320, 240}},
        {MediaFacts::DvPalType2.file, "0:00:01:05", 30, {720, 405}},
        {MediaFacts::Wmv2Wmv.file,
         "0:00:02:01",
         51,
         {MediaFacts::Wmv2Wmv.video->width, MediaFacts::Wmv2Wmv.video->height}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        StartCase();
        const QString path = TestMedia::Path(c.file);
        Open(path);
        Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue(c.position);
        Get<TNopeAction>("naGrab").Apply();
        const QStringList saved = Saved();
        ASSERT_EQ(saved.size(), 1);
        EXPECT_EQ(saved[0], QString("Kestrin_%1.bmp").arg(QString(c.position).replace(':', '.')));
        const QImage image(Pictures() + saved[0]);
        ASSERT_EQ(image.size(), c.saved);
        ExpectFfmpegFrame(image, path, c.frame);
    }
}

// A PAL 16:9 DV frame is saved 720 x 405, the clipboard gets it unscaled, and forced native
// keeps the stored size.
TEST_F(SessionTest, CopyIsUnscaledAndNativeKeepsTheStoredSize)
{
    Open(TestMedia::Path(MediaFacts::DvPalType1.file));
    EXPECT_EQ(Session().Snapshot().size(), QSize(720, 405)) << "blank, at the size the picture is shown";
    Get<TNopeAction>("naCopy").Apply();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 576));
    EXPECT_EQ(Session().Snapshot().size(), QSize(720, 405));
    Get<TNopeAction>("naForcerNative").Apply();
    Get<TNopeAction>("naGrab").Apply();
    ASSERT_EQ(Saved().size(), 1);
    EXPECT_EQ(QImage(Pictures() + Saved()[0]).size(), QSize(720, 576));
}

// Closing forgets the video: grabs are disabled until the next one.
TEST_F(SessionTest, ClosingDisablesGrabs)
{
    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    EXPECT_TRUE(Get<TNopeAction>("naGrab").isEnabled());
    Session().Close();
    EXPECT_FALSE(Get<TNopeAction>("naGrab").isEnabled());
    EXPECT_TRUE(core->ficman->OpenName(TestMedia::Path(MediaFacts::Mpeg2Ps.file)));
    EXPECT_TRUE(Get<TNopeAction>("naGrab").isEnabled());
}

// The window only opens videos and makes no file of its own: a stored video that is missing at
// start keeps its name, and opens again at the next start once it is back.
TEST_F(SessionTest, AMissingLastVideoIsRememberedUntilItIsBack)
{
    const QString video = folder + "clip.mp4";
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::H264Aac.file), video));
    Start();
    Get<TWidestringAction>("waOpenFile", L::ficman).SetValue(video);
    ASSERT_EQ(Session().VideoPath(), video);
    ASSERT_TRUE(core->gp.SaveAtClosing());

    ASSERT_TRUE(QFile::rename(video, video + ".away"));
    Start();
    EXPECT_TRUE(Session().VideoPath().isEmpty());
    EXPECT_EQ(core->ficman->CurrentName(), video);
    ASSERT_TRUE(core->gp.SaveAtClosing());

    ASSERT_TRUE(QFile::rename(video + ".away", video));
    Start();
    EXPECT_EQ(Session().VideoPath(), video);
    for (const char *command : {"naNewFile", "naSaveFile", "waSaveFileAs"}) {
        const QAction *action = core->ActionList(L::ficman).FindByInternalId(command);
        ASSERT_NE(action, nullptr) << command;
        EXPECT_FALSE(action->isVisible()) << command;
        EXPECT_FALSE(action->isEnabled()) << command;
    }
}

// The decoder chosen for a stream type is kept in the preferences section "VideoDecoders" below
// the window's own.
TEST_F(SessionTest, DecoderChoicesAreStored)
{
    Open(TestMedia::Path(MediaFacts::Mpeg2Ps.file));
    ASSERT_TRUE(core->gp.SaveAtClosing());
    core.reset();
    TIniPreferencesMan ini(folder + "Kestrin.ini");
    ASSERT_TRUE(ini.OpenKey("ShowForm", false));
    ASSERT_TRUE(ini.OpenKey("VideoDecoders", false));
    QStringList links;
    ASSERT_TRUE(ini.GetKeyNames(links));
    ASSERT_FALSE(links.isEmpty());
    bool mpeg2 = false;
    for (const QString &link : links) {
        ASSERT_TRUE(ini.OpenKey(link, false));
        QString subtype, name;
        ini.ReadString("subtype", subtype);
        ini.ReadString("name", name);
        mpeg2 = mpeg2 || (subtype == "{E06D8026-DB46-11CF-B4D1-00805F6CBBEA}" && name.contains("mpeg"));
        ini.CloseKey();
    }
    EXPECT_TRUE(mpeg2) << links.join(' ').toStdString();
}

// Every way an open fails says why, once: the reason in the result and in OpenFailed (what the
// window shows), one counted failure (what a job's exit status tells). The video on show is let
// go and the grab commands are off. A name the file manager turns down before opening anything
// is told in Failed, and the video on show stays.
TEST_F(SessionTest, AFailedOpenSaysWhyOnce)
{
    const QString text = folder + "notes.txt";
    const QString fake = folder + "fake.mp4";
    for (const QString &path : {text, fake}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video\n");
    }
    const QString clip = TestMedia::Path(MediaFacts::H264Aac.file);
    struct OpenCase {
        QString path;
        QString reason;
    };
    const OpenCase opened[] = {
        {folder + "does_not_exist.mp4", "the file does not exist"},
        {Pictures(), "it is not a regular file"},
        {fake, "no video or audio stream found (the media type of this file is not recognized)"},
        {text, "no video or audio stream found (the media type of this file is not recognized)"},
    };
    for (const auto &c : opened) {
        SCOPED_TRACE(c.path.toStdString());
        Open(clip);
        QSignalSpy failed(&Session(), &TSession::OpenFailed);
        const int failuresBefore = Logging::FailureCount();
        const SessionResult result = Session().Open(c.path);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(Logging::FailureCount(), failuresBefore + 1);
        ASSERT_EQ(failed.size(), 1);
        EXPECT_EQ(failed.first().at(0).toString(), c.path);
        EXPECT_EQ(failed.first().at(1).toString(), c.reason);
        EXPECT_TRUE(Session().VideoPath().isEmpty());
        EXPECT_FALSE(Get<TNopeAction>("naGrab").isEnabled());
    }
    const OpenCase refused[] = {
        {folder + "does_not_exist.mp4", "the file does not exist"},
        {Pictures(), "it is a folder, not a file"},
    };
    Open(clip);
    for (const auto &c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        QSignalSpy told(&Session(), &TSession::Failed);
        const int failuresBefore = Logging::FailureCount();
        EXPECT_FALSE(core->ficman->OpenName(c.path));
        EXPECT_EQ(Logging::FailureCount(), failuresBefore + 1);
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().at(0).toString(), "Cannot open " + c.path + ": " + c.reason);
        EXPECT_EQ(Session().VideoPath(), clip);
    }
}

// A grab that cannot save says why and changes nothing: with no video, with no picture, and
// when the folder refuses the file; the reason is in the result and counted once.
TEST_F(SessionTest, AFailedGrabOrSaveSaysWhyOnceAndKeepsTheNumber)
{
    auto &number = Get<TIntegerAction>("iaNextNum");
    Get<TNopeAction>("naAjouterNumero").Apply();
    int failuresBefore = Logging::FailureCount();
    SessionResult grabbed = Session().Grab();
    EXPECT_FALSE(grabbed);
    EXPECT_EQ(grabbed.reason, TSession::NoVideoText());
    EXPECT_EQ(Logging::FailureCount(), failuresBefore + 1);

    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    QSignalSpy told(&Session(), &TSession::Failed);
    ReadOnlyFolder::OpenToOthers(dir.path());
    {
        const ReadOnlyFolder readOnly(Pictures());
        failuresBefore = Logging::FailureCount();
        grabbed = Session().Grab();
    }
    EXPECT_FALSE(grabbed);
    EXPECT_TRUE(grabbed.reason.contains(Pictures() + "Kestrin_001.bmp")) << grabbed.reason.toStdString();
    EXPECT_EQ(Logging::FailureCount(), failuresBefore + 1);
    EXPECT_EQ(told.size(), 1) << "the window's user is told too";
    EXPECT_EQ(number.Value(), 1);
    EXPECT_TRUE(Saved().isEmpty());

    EXPECT_TRUE(Session().Grab());
    EXPECT_EQ(Saved(), QStringList{"Kestrin_001.bmp"});
    EXPECT_EQ(number.Value(), 2);
}

// An image name another program took since the session started is passed over without a
// question: the running number moves on, a time stamp gets a suffix. A file that was there before,
// or that this session wrote, is asked about as before.
TEST_F(SessionTest, ANameTakenSinceTheStartIsPassedOver)
{
    const auto take = [this](const QString &name) {
        QFile file(Pictures() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("another program's image");
    };
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString before = Pictures() + "Kestrin_001.bmp";
    take("Kestrin_001.bmp");
    {
        QFile old(before);
        ASSERT_TRUE(old.open(QIODevice::ReadWrite));
        ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    }
    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    Get<TNopeAction>("naAjouterNumero").Apply();
    take("Kestrin_002.bmp");
    take("Kestrin_003.bmp");

    EXPECT_TRUE(Session().Grab()); // 001 was there before: asked, and kept
    ASSERT_EQ(dialogs->questions.size(), 1);
    EXPECT_EQ(contents(before), "another program's image");
    Get<TIntegerAction>("iaNextNum").SetValue(2);
    EXPECT_TRUE(Session().Grab()); // 002 and 003 were taken since: passed over
    EXPECT_EQ(dialogs->questions.size(), 1);
    EXPECT_FALSE(QImage(Pictures() + "Kestrin_004.bmp").isNull());
    EXPECT_EQ(Get<TIntegerAction>("iaNextNum").Value(), 5);
    EXPECT_EQ(contents(Pictures() + "Kestrin_003.bmp"), "another program's image");
    Get<TIntegerAction>("iaNextNum").SetValue(4);
    EXPECT_TRUE(Session().Grab()); // this session's own image: asked
    EXPECT_EQ(dialogs->questions.size(), 2);

    Get<TNopeAction>("naAjouterTimeStamp").Apply();
    const QString stamped = QFileInfo(Session().NextImagePath()).fileName();
    take(stamped);
    EXPECT_TRUE(Session().Grab());
    const QString suffixed = Pictures() + stamped.chopped(4) + "_2.bmp";
    EXPECT_FALSE(QImage(suffixed).isNull()) << Saved().join(' ').toStdString();
    EXPECT_EQ(dialogs->questions.size(), 2);
}

// A seek while the picture's thread hangs leaves the chain stuck once its flush times out: the
// file is opened again in fresh filters at the seek's target, the user is told once, and stepping
// and grabbing work again.
TEST_F(SessionTest, AChainStuckInASeekIsOpenedAgainThereAndTheNavigationGoesOn)
{
    const int limit = StreamThread::StopLimitMs();
    StreamThread::SetStopLimitMs(300);
    const QString path = TestMedia::Path(MediaFacts::H264Aac.file);
    Open(path);
    TNavMan &navigation = *core->NavMan;
    Graph &graph = *navigation.GraphBuilder;
    auto hanging = std::make_shared<HangingFilter>(false); // kept past the graph: its thread may come back
    navigation.Stop();
    // Right after the decoder, on the thread that brings the file's video stream to it.
    Pin *pictures = nullptr;
    for (const FilterPtr &filter : graph.Filters())
        if (dynamic_cast<VideoDecoderFilter *>(filter.get()))
            for (Pin *pin : filter->Pins())
                if (pin->Direction() == PINDIR_OUTPUT)
                    pictures = pin;
    ASSERT_TRUE(pictures && pictures->IsConnected());
    Pin &next = *pictures->ConnectedTo();
    ASSERT_EQ(graph.Disconnect(*pictures), S_OK); // both ends
    ASSERT_EQ(graph.AddFilter(hanging, ""), S_OK);
    ASSERT_EQ(graph.ConnectDirect(*pictures, *hanging->Input()), S_OK);
    ASSERT_EQ(graph.ConnectDirect(*hanging->Output(), next), S_OK);
    // Played for a while, then hung: a seek back must flush the stream the hung thread holds.
    navigation.Pause();
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:02:00");
    Get<TCheckAction>("caPlay", L::NavMan).SetChecked(true);
    QElapsedTimer playing;
    playing.start();
    while (navigation.CurrentPosition() < 25'000'000 && playing.elapsed() < 5000)
        ProcessEventsFor(10);
    hanging->armed = true;
    while (!hanging->hanging && playing.elapsed() < 5000)
        ProcessEventsFor(10);
    ASSERT_TRUE(hanging->hanging);

    QSignalSpy noticed(&Session(), &TSession::Noticed);
    QElapsedTimer seeking;
    seeking.start();
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:00:05");
    EXPECT_LT(seeking.elapsed(), 5000) << "the waits end once the chain is known to be stuck";
    ASSERT_EQ(noticed.size(), 1);
    EXPECT_EQ(noticed[0][1].toString(), "the video stopped responding and was opened again at 0:00:00:05");
    EXPECT_FALSE(graph.AnyFilterStuck());

    Get<TCheckAction>("caPlay", L::NavMan).SetChecked(false);
    Get<TNopeAction>("naAvanceFrame", L::NavMan).Apply();
    Get<TNopeAction>("naGrab").Apply();
    const QStringList saved = Saved();
    ASSERT_EQ(saved.size(), 1);
    ExpectFfmpegFrame(QImage(Pictures() + saved[0]), path, 6);
    EXPECT_EQ(noticed.size(), 1);
    hanging->Release();
    StreamThread::SetStopLimitMs(limit);
}

// --- Contact sheets ----------------------------------------------------------------------------

namespace
{

// Each tile of the sheet saved at `path` (laid out as `layout`) is FFmpeg's decode of frame
// `frames[i]`, scaled to the tile: nearly equal, and nearer than either neighbour.
void ExpectTilesAreFrames(const QString &sheetPath, const TSheetLayout &layout, const QString &clip,
                          const std::vector<int> &frames)
{
    const QImage sheet(sheetPath);
    ASSERT_EQ(sheet.size(), layout.SheetSize());
    for (int i = 0; i < layout.Count(); ++i) {
        const QImage tile = sheet.copy(layout.Tile(i));
        const auto reference = FfmpegFrames(clip, frames[size_t(i)] - 1, 3, tile.size());
        ASSERT_EQ(reference.size(), 3u) << "tile " << i;
        const double here = MeanDifference(tile, reference[1]);
        EXPECT_LT(here, 8.0) << "tile " << i << ", frame " << frames[size_t(i)];
        EXPECT_LT(here, MeanDifference(tile, reference[0])) << "tile " << i << ", frame " << frames[size_t(i)];
        EXPECT_LT(here, MeanDifference(tile, reference[2])) << "tile " << i << ", frame " << frames[size_t(i)];
    }
}

} // namespace

// A sheet's tiles are the frames on show at (i + 0.5) x duration / count, row by row, upright
// and at the display aspect: on a long-GOP clip, on DV shown 16:9 and on portrait video stored on
// its side. The header names the file and its length, and for DV the first recording date.
TEST_F(SessionTest, ASheetTilesTheExactFramesUnderItsHeader)
{
    const struct {
        const char *file;
        int frames; // as FFmpeg counts them
        int columns, rows, width;
        QSize shown;
        const char *duration;
        const char *recorded; // nullptr: no date line
    } cases[] = {
        {MediaFacts::H264Minute.file, 300, 4, 4, 960, {160, 120}, "Duration: 0:01:00", nullptr},
        {MediaFacts::DvPal.file, 50, 3, 2, 900, {720, 405}, "Duration: 0:00:02", "Recorded: 2024-03-14 15:09:26"},
        {"portrait_rotate90.mp4", 50, 5, 1, 800, {180, 320}, "Duration: 0:00:02", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        StartCase();
        const QString path = TestMedia::Path(c.file);
        Open(path);
        Get<TIntegerAction>("iaSheetColumns").SetValue(c.columns);
        Get<TIntegerAction>("iaSheetRows").SetValue(c.rows);
        Get<TIntegerAction>("iaSheetWidth").SetValue(c.width);
        Get<TNopeAction>("naContactSheet").Apply();
        const QStringList saved = Saved();
        ASSERT_EQ(saved.size(), 1);
        EXPECT_TRUE(saved[0].endsWith("_sheet.bmp")) << saved[0].toStdString();
        const QStringList header = core->ContactSheet().HeaderLines();
        ASSERT_GE(header.size(), 3);
        EXPECT_EQ(header[0], QFileInfo(path).fileName());
        EXPECT_TRUE(header[1].contains(c.duration)) << header[1].toStdString();
        EXPECT_EQ(header.size() == 4 ? header[3] : QString(), c.recorded ? QString(c.recorded) : QString());
        const TSheetLayout layout(c.columns, c.rows, c.width, c.shown, int(header.size()));
        std::vector<int> frames;
        for (int i = 0; i < layout.Count(); ++i)
            frames.push_back(int((i + 0.5) * c.frames / layout.Count()));
        ExpectTilesAreFrames(Pictures() + saved[0], layout, path, frames);
    }
}

// An HDR10 clip (PQ, BT.2020, HEVC 10-bit) made from an SDR clip gives a sheet in true colours:
// each tile keeps the saturation and contrast of the SDR picture it was made from within 25 %.
TEST_F(SessionTest, AnHdrSheetIsInTrueColours)
{
    constexpr int Frames = 25;
    Open(TestMedia::Path("hdr_pq.mkv"));
    Get<TIntegerAction>("iaSheetColumns").SetValue(2);
    Get<TIntegerAction>("iaSheetRows").SetValue(1);
    Get<TIntegerAction>("iaSheetWidth").SetValue(640);
    Get<TNopeAction>("naContactSheet").Apply();
    const QStringList saved = Saved();
    ASSERT_EQ(saved.size(), 1);
    const QImage sheet(Pictures() + saved[0]);
    const TSheetLayout layout(2, 1, 640, {320, 180}, int(core->ContactSheet().HeaderLines().size()));
    ASSERT_EQ(sheet.size(), layout.SheetSize());
    for (int i = 0; i < layout.Count(); ++i) {
        const QImage tile = sheet.copy(layout.Tile(i));
        const auto sdr = FfmpegFrames(TestMedia::Path("sdr_source.mp4"), int((i + 0.5) * Frames / 2), 1, tile.size());
        ASSERT_EQ(sdr.size(), 1u);
        const Look shown = LookOf(tile), source = LookOf(sdr[0]);
        EXPECT_NEAR(shown.saturation / source.saturation, 1.0, 0.25) << "tile " << i;
        EXPECT_NEAR(shown.contrast / source.contrast, 1.0, 0.25) << "tile " << i;
    }
}

// A sheet takes the next image name with "_sheet" before its extension and counts as one image:
// the grab after it takes the number after it. The picture on show is the one shown before.
TEST_F(SessionTest, ASheetTakesTheNextNameAndOneNumber)
{
    Open(TestMedia::Path(MediaFacts::H264Aac.file));
    Get<TNopeAction>("naAjouterNumero").Apply();
    Get<TNopeAction>("naPngExtension").Apply();
    Get<TWidestringAction>("waStrPosition", L::NavMan).SetValue("0:00:03:07");
    EXPECT_TRUE(Session().Grab());
    const int64_t before = core->NavMan->CurrentPosition();
    EXPECT_TRUE(core->ContactSheet().Make());
    EXPECT_EQ(core->NavMan->CurrentPosition(), before);
    EXPECT_TRUE(Session().Grab());
    EXPECT_EQ(Saved(), QStringList({"Kestrin_001.png", "Kestrin_002_sheet.png", "Kestrin_003.png"}));
    EXPECT_EQ(QImage(Pictures() + "Kestrin_002_sheet.png").width(), 1920) << "the default width";
}

// Without a video there is nothing to tile: said once, with the reason, and nothing is saved.
TEST_F(SessionTest, ASheetWithoutAVideoSaysWhyOnce)
{
    const int failures = Logging::FailureCount();
    const SessionResult made = core->ContactSheet().Make();
    EXPECT_FALSE(made);
    EXPECT_EQ(made.reason, TSession::NoVideoText());
    EXPECT_EQ(Logging::FailureCount(), failures + 1);
    EXPECT_TRUE(Saved().isEmpty());
}
