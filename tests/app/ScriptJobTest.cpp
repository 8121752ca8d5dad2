// A script given on the command line, run without a display: it drives the program like the
// switches do, and its messages reach standard output.
#include "KestrinRun.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ScriptJob, RunsAScriptFileHeadlessAndPrintsItsMessages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("clips")) && QDir().mkpath(dir.filePath("grabs")));
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::H264Aac.file), dir.filePath("clips/one.mp4")));
    QFile script(dir.filePath("job.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString("var s: widestring;\r\nbegin\r\n  DossierSave('%1/');\r\n"
                         "  s := findfirst('%2', '*.mp4');\r\n  OpenFile(s);\r\n  Grab;\r\n"
                         "  showmessage('grabbed ' + extractfilename(s));\r\nend.\r\n")
                     .arg(dir.filePath("grabs"), dir.filePath("clips"))
                     .toLocal8Bit());
    script.close();

    const KestrinRun run =
        RunKestrin({"--script", script.fileName(), "/exec", "/quit"}, dir.filePath("config"), 60000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "grabbed one.mp4\n");
    EXPECT_EQ(QDir(dir.filePath("grabs")).entryList(QDir::Files).size(), 1);
}

// A time limit stops a script that would run on, as Esc stops it: the job says so and fails; a
// limit that is not a number of seconds is a wrong command line.
TEST(ScriptJob, ATimeLimitStopsAScriptThatRunsOn)
{
    QTemporaryDir dir;
    QFile script(dir.filePath("loop.pas"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("begin showmessage('started'); while True do ; end.");
    script.close();

    QElapsedTimer took;
    took.start();
    const KestrinRun run = RunKestrin({"--script", script.fileName(), "--script-timeout", "0.5", "/exec", "/quit"},
                                      dir.filePath("config"), 30000);
    ASSERT_TRUE(run.finished);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "started\n");
    EXPECT_TRUE(run.err.contains("Script stopped")) << run.err.toStdString();

    for (const QString limit : {"soon", "-3"}) {
        const KestrinRun wrong = RunKestrin({"--script", script.fileName(), "--script-timeout", limit, "/exec"},
                                            dir.filePath("config"), 30000);
        EXPECT_EQ(wrong.exitCode, 2) << limit.toStdString();
        EXPECT_TRUE(wrong.err.contains("not a number of seconds")) << wrong.err.toStdString();
    }
}
