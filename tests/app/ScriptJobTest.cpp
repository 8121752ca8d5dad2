// A script given on the command line, run without a display: it drives the program like the
// switches do, and its messages reach standard output.
#include "KestrinRun.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QDir>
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
