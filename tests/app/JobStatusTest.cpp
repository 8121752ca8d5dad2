// What a command-line job tells its caller, run as a batch script would run it: every failed
// step says so once on standard error, naming the file or switch and the reason, and the exit
// status says how the job went (0 done, 1 a step failed, 2 the command line was wrong).
#include "KestrinRun.h"
#include "support/MediaFacts.h"
#include "support/QStringPrinter.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Images(const QString &folder)
{
    return QDir(folder).entryList({"*.bmp", "*.jpg"}, QDir::Files, QDir::Name);
}

} // namespace

TEST(JobStatus, EachFailureIsSaidOnceAndEndsInTheExitStatus)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out") + "/";
    ASSERT_TRUE(QDir().mkpath(out));
    const QString clip = TestMedia::Path(MediaFacts::H264Aac.file);
    const QString notes = dir.filePath("notes.txt");
    Write(notes, "not a video\n");
    const QString bad = dir.filePath("bad.pas");
    Write(bad, "begin\n  Grab;\n  x := 1;\nend.\n");
    const QString save = "/savfold=" + out;
    const struct {
        const char *name;
        QStringList arguments;
        int status;
        QString said; // once on standard error
        int images;
    } cases[] = {
        {"a good job", {"/o=" + clip, save, "/n=1", "/g", "/quit"}, 0, "", 1},
        {"a missing file",
         {"/o=/no/such/file.mp4", save, "/g", "/quit"},
         1,
         "Cannot open /no/such/file.mp4: the file does not exist",
         0},
        {"a file that holds no video",
         {"/o=" + notes, save, "/g", "/quit"},
         1,
         "Cannot open " + notes + ": no video or audio stream found",
         0},
        {"a grab with no video", {save, "/g", "/quit"}, 1, "the switch g (Grab) was skipped", 0},
        {"a save that fails",
         {"/o=" + clip, "/savfold=" + dir.filePath("missing") + "/", "/g", "/quit"},
         1,
         "Cannot save " + dir.filePath("missing"),
         0},
        {"a script that does not compile", {"--script", bad, "/exec", "/quit"}, 1, "[Error] (3:", 0},
        {"a typo in one switch",
         {"/o=" + clip, "/qaul=80", save, "/n=1", "/g", "/quit"},
         2,
         "\"/qaul=80\" skipped: no such switch",
         1},
        {"a stray word",
         {"/o=" + clip, "grab", save, "/n=1", "/g", "/quit"},
         2,
         "\"grab\" skipped: it is neither a switch nor an existing file",
         1},
        {"an unknown option", {"--bogus", "/o=" + clip, save, "/g", "/quit"}, 2, "unknown option --bogus", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &image : Images(out))
            QFile::remove(out + image);
        const KestrinRun run = RunKestrin(c.arguments, dir.filePath("config"), 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, QProcess::NormalExit);
        EXPECT_EQ(run.exitCode, c.status) << run.err.toStdString();
        if (!c.said.isEmpty())
            EXPECT_EQ(run.err.count(c.said), 1) << run.err.toStdString();
        EXPECT_EQ(Images(out).size(), c.images);
    }
}

// Without a display --help and a job end by themselves: no window keeps the program running.
TEST(JobStatus, HelpAndAJobWithoutQuitEndByThemselves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const KestrinRun help = RunKestrin({"--help"}, dir.filePath("config"), 20000);
    ASSERT_TRUE(help.Clean());
    EXPECT_TRUE(help.out.contains("Exit status: 0 every step done")) << help.out.toStdString();
    const KestrinRun job = RunKestrin({"/n=5"}, dir.filePath("config"), 20000);
    EXPECT_TRUE(job.Clean()) << job.err.toStdString();
}

// A job ends as soon as its work is on disk: the settings it changed are stored, in the registry
// store as in a portable settings file, though the program does not tear itself down.
TEST(JobStatus, AJobStoresItsSettingsBeforeItEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath("config/Marvo Tessaly/registry.reg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    Write(store, "Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Marvo Tessaly\\Kestrin]\r\n\r\n");
    const KestrinRun run = RunKestrin({"/n=7"}, dir.filePath("config"), 20000);
    ASSERT_TRUE(run.Clean()) << run.err.toStdString();
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(file.readAll().constData() + 2));
    EXPECT_TRUE(text.contains("\"NextNum\"=dword:00000007")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"Version\"=")) << "the values of the root key too";
}

// The registry store's settings are saved in one write: a job killed at any write of the store
// leaves the old set or the new one, never some keys new and some old.
TEST(JobStatus, AKillAtAnyWriteOfTheSettingsLeavesOneWholeSet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath("config");
    const QString store = config + "/Marvo Tessaly/registry.reg";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    Write(store, "Windows Registry Editor Version 5.00\r\n\r\n"
                 "[HKEY_CURRENT_USER\\Software\\Marvo Tessaly\\Kestrin]\r\n\r\n");
    ASSERT_TRUE(RunKestrin({"/n=7"}, config, 20000).Clean());
    QFile file(store);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();
    const QString sevenSaved = QString::fromUtf16(reinterpret_cast<const char16_t *>(old.constData() + 2));
    ASSERT_TRUE(sevenSaved.contains("\"NextNum\"=dword:00000007"));

    bool finished = false;
    for (int write = 1; write <= 30 && !finished; ++write) {
        SCOPED_TRACE(write);
        Write(store, old);
        QProcess process;
        QProcessEnvironment environment = KestrinEnvironment(config);
        environment.insert("LD_PRELOAD", KILL_AT_RENAME_LIBRARY);
        environment.insert("KILL_AT_RENAME_SUFFIX", "/registry.reg");
        environment.insert("KILL_AT_RENAME_COUNT", QString::number(write));
        process.setProcessEnvironment(environment);
        process.start(KESTRIN_EXECUTABLE, {"/n=9"});
        ASSERT_TRUE(process.waitForStarted(5000));
        const KestrinRun run = FinishKestrin(process, 20000);
        ASSERT_TRUE(run.finished);
        finished = run.status == QProcess::NormalExit;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        file.close();
        if (!finished) {
            EXPECT_TRUE(now == old) << "killed before the save's only write";
            continue;
        }
        const QString saved = QString::fromUtf16(reinterpret_cast<const char16_t *>(now.constData() + 2));
        EXPECT_TRUE(saved.contains("\"NextNum\"=dword:00000009"));
        EXPECT_EQ(saved.count("[HKEY_CURRENT_USER"), sevenSaved.count("[HKEY_CURRENT_USER")) << "every key";
        EXPECT_EQ(write, 2) << "one write of the store at the end of a job";
    }
    EXPECT_TRUE(finished);
}
