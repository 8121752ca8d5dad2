// Contact sheets from the command line, as a user runs them over a video archive: the sheet's
// grid and width as asked (or tamed), the failing jobs and their status, and the progress a long
// series shows on a terminal and only there.
#include "KestrinRun.h"
#include "session/SheetLayout.h"
#include "support/FfmpegFrames.h"
#include "support/MediaFacts.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The header of a sheet of a video without DV: name, facts, codecs.
constexpr int HeaderLines = 3;

QStringList Images(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// The grid and the width come from the switches, values out of range are told and tamed, and
// each tile is the frame FFmpeg decodes at the middle of its part of the video.
TEST(ContactSheetJob, TheGridAndWidthAreAsAskedOrTamed)
{
    const struct {
        QStringList given;
        int columns, rows, width;
        QStringList told;
    } cases[] = {
        {{"/sheetc=3", "/sheetr=2", "/sheetw=900"}, 3, 2, 900, {}},
        {{"/sheetc=99", "/sheetr=0", "/sheetw=100"},
         16,
         1,
         320,
         {"outside 1 to 16: 16 is taken", "outside 1 to 16: 1 is taken", "outside 320 to 7680: 320 is taken"}},
    };
    const QString clip = TestMedia::Path(MediaFacts::H264Minute.file);
    const int frames = MediaFacts::H264Minute.video->frames;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        QTemporaryDir dir;
        const QString out = dir.filePath("out") + "/";
        ASSERT_TRUE(QDir().mkpath(out));
        const KestrinRun run = RunKestrin(QStringList{"/o=" + clip, "/savfold=" + out, "/an", "/n=1", "/ep"} +
                                              c.given + QStringList{"/sheet", "/quit"},
                                          dir.filePath("config"), 120000);
        ASSERT_TRUE(run.Clean()) << run.err.toStdString();
        for (const QString &told : c.told)
            EXPECT_TRUE(run.err.contains(told)) << told.toStdString() << "\n" << run.err.toStdString();
        ASSERT_EQ(Images(out), QStringList{"Kestrin_001_sheet.png"});
        const QImage sheet(out + "Kestrin_001_sheet.png");
        const TSheetLayout layout(c.columns, c.rows, c.width, {160, 120}, HeaderLines);
        ASSERT_EQ(sheet.size(), layout.SheetSize());
        for (int i = 0; i < layout.Count(); ++i) {
            const int frame = int((i + 0.5) * frames / layout.Count());
            const QImage tile = sheet.copy(layout.Tile(i));
            const auto reference = FfmpegFrames(clip, frame - 1, 3, tile.size());
            ASSERT_EQ(reference.size(), 3u);
            const double here = MeanDifference(tile, reference[1]);
            EXPECT_LT(here, 8.0) << "tile " << i;
            EXPECT_LT(here, MeanDifference(tile, reference[0])) << "tile " << i;
            EXPECT_LT(here, MeanDifference(tile, reference[2])) << "tile " << i;
        }
    }
}

// A script sets the sheet up and makes it through the procedures named after the actions.
TEST(ContactSheetJob, AScriptMakesASheet)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out") + "/";
    ASSERT_TRUE(QDir().mkpath(out));
    const QString script = dir.filePath("sheet.pas");
    WriteBytes(script, "begin\n  SheetColumns(2);\n  SheetRows(3);\n  SheetWidth(400);\n  ContactSheet;\nend.\n");
    const KestrinRun run = RunKestrin({"/o=" + TestMedia::Path(MediaFacts::H264Aac.file), "/savfold=" + out, "/an",
                                       "/n=7", "--script", script, "/exec", "/quit"},
                                      dir.filePath("config"), 60000);
    ASSERT_TRUE(run.Clean()) << run.err.toStdString();
    ASSERT_EQ(Images(out), QStringList{"Kestrin_007_sheet.bmp"});
    const QImage sheet(out + "Kestrin_007_sheet.bmp");
    EXPECT_EQ(sheet.size(), TSheetLayout(2, 3, 400, {640, 360}, HeaderLines).SheetSize());
}

// A sheet that cannot be made ends the job with status 1 and one line saying why, and leaves no
// image behind: without a video, and into a folder that is not there.
TEST(ContactSheetJob, ASheetThatCannotBeMadeFailsTheJob)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out") + "/";
    ASSERT_TRUE(QDir().mkpath(out));
    const QString missing = dir.filePath("missing") + "/";
    const QString clip = TestMedia::Path(MediaFacts::H264Aac.file);
    const struct {
        QStringList given;
        QString told;
    } cases[] = {
        {{"/savfold=" + out, "/sheet"}, "the switch sheet (ContactSheet) was skipped"},
        {{"/o=" + clip, "/savfold=" + missing, "/sheet"}, "Cannot save " + missing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given.join(' ').toStdString());
        const KestrinRun run = RunKestrin(c.given + QStringList{"/quit"}, dir.filePath("config"), 60000);
        EXPECT_TRUE(run.finished && run.status == QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_EQ(run.err.count(c.told), 1) << run.err.toStdString();
        EXPECT_TRUE(Images(out).isEmpty());
        EXPECT_FALSE(QDir(missing).exists());
    }
}

// A series longer than a second shows, on a terminal, one line rewritten after every frame with
// the count and the position, ended once the series is over; with standard error going to a
// pipe the same job writes no progress at all.
TEST(ContactSheetJob, ProgressShowsOnATerminalOnly)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out") + "/";
    ASSERT_TRUE(QDir().mkpath(out));
    const QStringList job = {"/o=" + TestMedia::Path(MediaFacts::DvPal.file), "/savfold=" + out, "/an",
                             "/sheetc=16", "/sheetr=16", "/sheetw=640", "/sheet", "/quit"};
    const KestrinRun terminal = RunKestrinOnTerminal(job, dir.filePath("config"), 120000);
    ASSERT_TRUE(terminal.Clean()) << terminal.err.toStdString();
    const QRegularExpression line(R"(^(\d+)/256 frames, 0:00:0[01] of 0:00:02 *$)");
    QList<int> counts;
    const QStringList pieces = terminal.err.split(QRegularExpression("[\r\n]"));
    for (const QString &piece : pieces)
        if (const auto match = line.match(piece); match.hasMatch())
            counts << match.captured(1).toInt();
    ASSERT_GE(counts.size(), 2) << terminal.err.toStdString();
    for (qsizetype i = 1; i < counts.size(); ++i)
        EXPECT_EQ(counts[i], counts[i - 1] + 1);
    EXPECT_EQ(counts.back(), 256);
    EXPECT_TRUE(terminal.err.contains(QRegularExpression(R"(256/256 frames, 0:00:01 of 0:00:02 *\r\n)")))
        << "the line ends when the series does";
    ASSERT_EQ(Images(out).size(), 1);
    ASSERT_TRUE(QFile::remove(out + Images(out)[0]));

    const KestrinRun piped = RunKestrin(job, dir.filePath("config"), 120000);
    ASSERT_TRUE(piped.Clean()) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains("frames,")) << piped.err.toStdString();
    EXPECT_FALSE(piped.err.contains('\r'));
    EXPECT_EQ(Images(out).size(), 1) << "the same sheet, made without a terminal";
}
