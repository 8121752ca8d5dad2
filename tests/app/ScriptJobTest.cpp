// A script given on the command line, run without a display: it drives the program like the
// switches do, and its messages reach standard output.
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("SDL_AUDIODRIVER", "dummy");
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KESTRIN_EXECUTABLE), {"--script", script.fileName(), "/exec", "/quit"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.readAllStandardOutput(), "grabbed one.mp4\n");
    EXPECT_EQ(QDir(dir.filePath("grabs")).entryList(QDir::Files).size(), 1);
}
