// The script window on a real main window: running the editor's text, recording macros and
// replaying them, the keys shared between the two windows, Esc ending a script that never yields.
#include "GrabWindow.h"

#include "grab/ScriptForm.h"
#include "session/ScriptRun.h"

#include "files/FichierMan.h"
#include "framework/KSScript.h"
#include "support/MediaFacts.h"
#include "support/TestMedia.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace
{

// Helpers that drive the script window owned by the fixture's main window and read what it
// reports.
class ScriptWindow : public GrabWindow
{
  protected:
    TScriptForm &Script() { return *form->ScriptForm; }
    // The memo holds the compiler's and the run's messages, split into lines so that whole outputs
    // can be compared.
    QStringList Memo() { return Script().Memo->toPlainText().split('\n'); }
    void Write(const QStringList &lines) { Script().Editor->setPlainText(lines.join('\n')); }
    // Wraps the statements in begin and end. so that each test writes only the body, then compiles
    // and runs the editor's text.
    void RunScript(const QStringList &body)
    {
        Write(QStringList{"begin"} + body + QStringList{"end."});
        Command("naExecuteScript").Apply();
    }
    // The macro commands are found in the script action list, not in the main window's lists.
    TNopeAction &Macro(const char *name) { return Get<TNopeAction>(name, L::al_script); }
    QStringList Saved() const { return QDir(Pictures()).entryList(QDir::Files, QDir::Name); }
    void Activate(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
};

// What the memo holds after a script compiles and runs without error; it is compared literally,
// character for character.
const QStringList Clean{"*** Compilation succeeded ***", "*** Succesfully Executed ***"};

} // namespace

TEST_F(ScriptWindow, TheNewFileTextRunsCleanAndChangesNothing)
{
    // The new script: two comment lines, then an empty begin/end. block, five lines in all, a
    // count the macro test relies on.
    EXPECT_EQ(Script().Lines(),
              QStringList({"//Write a script between begin and end.",
                           "//Don't forget to finish each command by ;", "begin", "", "end."}));
    EXPECT_EQ(Script().FileNameLabel->text(), "script.txt");
    EXPECT_EQ(Script().StateLabel->text(), "Nouveau");
    const int quality = Number("iaJpegCompressionQuality").Value();
    Command("naExecuteScript").Apply();
    EXPECT_EQ(Memo(), Clean);
    EXPECT_EQ(Number("iaJpegCompressionQuality").Value(), quality);
    EXPECT_TRUE(Saved().isEmpty());
}

TEST_F(ScriptWindow, ASyntaxErrorRunsNothing)
{
    RunScript({"    JpegCompressionQuality(80)", "    Grab;"});
    const QStringList memo = Memo();
    ASSERT_EQ(memo.size(), 3);
    EXPECT_TRUE(memo[0].startsWith("[Error] (3:")) << memo[0].toStdString();
    EXPECT_EQ(memo.mid(1), QStringList({"### Compilation Failed", "### Compilation not Ready"}));
    // This only proves nothing ran if the stored quality was not already 80.
    EXPECT_NE(Number("iaJpegCompressionQuality").Value(), 80);
    EXPECT_TRUE(Saved().isEmpty());
}

TEST_F(ScriptWindow, ScriptsReachTheSettingsAndCommands)
{
    // FullScreen runs the full-screen command of the video manager; setFullScreen(False) sets the
    // same check action directly.
    auto &fullScreen = Get<TCheckAction>("caFullscreen", L::vidman);
    RunScript({"FullScreen;"});
    EXPECT_EQ(Memo(), Clean);
    EXPECT_TRUE(fullScreen.Checked());
    RunScript({"setFullScreen(False);"});
    EXPECT_FALSE(fullScreen.Checked());
    RunScript({"JpegCompressionQuality(80);"});
    EXPECT_EQ(Number("iaJpegCompressionQuality").Value(), 80);
}

TEST_F(ScriptWindow, StartingAndStoppingAtOnceLeavesAnEmptyMacroThatRuns)
{
    // Stopping while nothing is recorded leaves the editor's five new-file lines untouched.
    Macro("naStopMacro").Apply(); // not recording: nothing happens
    EXPECT_EQ(Script().Lines().size(), 5);
    Macro("naStartMacro").Apply();
    Macro("naStopMacro").Apply();
    const QStringList lines = Script().Lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("//Macro saved on ")) << lines[0].toStdString();
    // The +8 only requires some stamp text after the prefix, without fixing its format.
    EXPECT_GT(lines[0].size(), QString("//Macro saved on ").size() + 8);
    EXPECT_EQ(lines.mid(1), QStringList({"", "begin", "end."}));
    EXPECT_EQ(Script().StateLabel->text(), "Modifié");
    // A second stop, with recording already over, leaves the macro as it is.
    Macro("naStopMacro").Apply();
    EXPECT_EQ(Script().Lines(), lines);
    Macro("naExecuteMacro").Apply();
    EXPECT_EQ(Memo(), Clean);
}

TEST_F(ScriptWindow, RunningWhileRecordingRecordsTheRunAndCompilesTheUnfinishedText)
{
    // The run is itself recorded, and the macro text has no closing end. yet, so compiling it
    // fails.
    Macro("naStartMacro").Apply();
    Macro("naExecuteMacro").Apply();
    EXPECT_EQ(Script().Lines().last(), "    ExecuteMacro;");
    EXPECT_TRUE(Memo().contains("### Compilation Failed"));
    EXPECT_TRUE(Memo().contains("### Compilation not Ready"));
    Macro("naStopMacro").Apply();
}

// Ctrl+M, F5 and Ctrl+C while recording; the replay mutes, grabs and copies again.
TEST_F(ScriptWindow, ARecordedMacroReplaysToTheSameEffect)
{
    // The mute flag belongs to the audio manager's list.
    auto &mute = Get<TCheckAction>("caMute", L::audman);
    Macro("naStartMacro").Apply();
    // The mute is toggled and the grab and copy commands triggered, as the shortcuts would, so
    // that the recorder sees each of them.
    mute.Toggle();
    Command("naGrab").trigger();
    Command("naCopy").trigger();
    Macro("naStopMacro").Apply();
    const QStringList lines = Script().Lines();
    // Seven lines: the stamp comment, a blank line, begin, the three recorded calls and end.
    ASSERT_EQ(lines.size(), 7) << lines.join('|').toStdString();
    // The toggle is recorded as the state it led to, setMute(True), so the replay mutes whatever
    // the state was before.
    EXPECT_EQ(lines.mid(2), QStringList({"begin", "    setMute(True);", "    Grab;", "    Copy;", "end."}));
    ASSERT_EQ(Saved().size(), 1);

    // Each effect is undone first so that the replay's own effects can be seen: unmuted, grab
    // deleted, clipboard emptied.
    mute.SetChecked(false);
    ASSERT_TRUE(QFile::remove(Pictures() + Saved()[0]));
    QGuiApplication::clipboard()->clear();
    Macro("naExecuteMacro").Apply();
    EXPECT_EQ(Memo(), Clean);
    EXPECT_TRUE(mute.Checked());
    EXPECT_EQ(Saved().size(), 1);
    // The replayed copy puts a 720x576 picture on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(720, 576));
    EXPECT_EQ(Script().Lines(), lines) << "what the replay applied is not recorded";
}

// F5 is bound in both windows, and the active window decides what it does.
TEST_F(ScriptWindow, F5RunsTheMacroInTheScriptWindowAndGrabsInTheMainWindow)
{
    Activate(form.get());
    // The first showing loaded the preferences again, and applying the private decoder settings
    // closed the video, whose file does not exist.
    Text("waDossierSave").SetValue(Pictures());
    // Records an open video without a real file, so that a grab has a video to name its picture
    // after.
    form->Session().VideoOpened("/videos/holiday.2010.avi", true, {720, 405});
    QTest::keyClick(form.get(), Qt::Key_F5);
    EXPECT_EQ(Saved().size(), 1);

    Write({"begin", "JpegCompressionQuality(77);", "end."});
    Activate(&Script());
    // In the script window F5 runs the editor's text instead: the quality changes and no new
    // picture is saved.
    QTest::keyClick(Script().Editor, Qt::Key_F5);
    EXPECT_EQ(Number("iaJpegCompressionQuality").Value(), 77);
    EXPECT_EQ(Saved().size(), 1);
    Write({"begin", "JpegCompressionQuality(66);", "end."});
    // Ctrl+F12 also runs the editor's text.
    QTest::keyClick(Script().Editor, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(Number("iaJpegCompressionQuality").Value(), 66);
    // The unchanged video path shows the script window took Ctrl+O for itself.
    QTest::keyClick(Script().Editor, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(form->Session().VideoPath(), "/videos/holiday.2010.avi")
        << "Ctrl+O asks for a script, not a video";
}

TEST_F(ScriptWindow, EscStopsAnEndlessLoop)
{
    form->show();
    Text("waDossierSave").SetValue(Pictures());
    // RunScript does not return until the script stops, so Esc is posted beforehand and delivered
    // by the events processed during the run.
    QTimer::singleShot(300, form.get(), [&] { QTest::keyClick(form.get(), Qt::Key_Escape); });
    RunScript({"while True do ;"});
    EXPECT_EQ(Memo().last(), "### Error while executing: Script stopped");
    EXPECT_FALSE(Script().Engine().IsRunning());
}

// One frame of each clip of a folder, found with findfirst and findnext.
TEST_F(ScriptWindow, LoopsOverAFolderOfClips)
{
    form = OpenWindow();
    Text("waDossierSave").SetValue(Pictures());
    const QString clips = dir.filePath("clips");
    ASSERT_TRUE(QDir().mkpath(clips));
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::H264Aac.file), clips + "/one.mp4"));
    ASSERT_TRUE(QFile::copy(TestMedia::Path(MediaFacts::Mpeg2Ps.file), clips + "/two.mpg"));
    // findfirst returns an empty string when nothing is left, which ends the loop; '*.mp*' matches
    // both one.mp4 and two.mpg, and changefileext turns one.mp4 into the folder one_grabs, created
    // before the grabs are sent there.
    Write({"var s: widestring;", "begin", QString("  s := findfirst('%1', '*.mp*');").arg(clips),
           "  while s <> '' do", "  begin", "    OpenFile(s);",
           "    forcedirectories(changefileext(s, '_grabs'));",
           "    DossierSave(changefileext(s, '_grabs/'));", "    Grab;", "    s := findnext;", "  end;",
           "  findclose;", "end."});
    Command("naExecuteScript").Apply();
    EXPECT_EQ(Memo(), Clean);
    // Each clip's folder must hold exactly one picture.
    for (const char *grabs : {"one_grabs", "two_grabs"})
        EXPECT_EQ(QDir(clips + '/' + grabs).entryList(QDir::Files).size(), 1) << grabs;
}

// Scripts are stored as local 8-bit text with CRLF line ends, and read back the same way.
TEST_F(ScriptWindow, ScriptsOpenAndSaveAsEightBitText)
{
    const QString path = dir.filePath("accents.txt");
    QString reason;
    ASSERT_TRUE(ScriptRun::Write(path, {"// été", "begin", "end."}, reason)) << reason.toStdString();
    EXPECT_EQ(Contents(path), QString("// été\r\nbegin\r\nend.\r\n").toLocal8Bit());
    QStringList lines;
    ASSERT_TRUE(ScriptRun::Read(path, lines));
    EXPECT_EQ(lines, QStringList({"// été", "begin", "end."}));
    QFile latin(dir.filePath("latin.txt"));
    ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
    // Writes é as a single byte rather than UTF-8; reading the file still gives "été".
    latin.write("// \xe9t\xe9\r\nbegin\r\nend.\r\n");
    latin.close();
    ASSERT_TRUE(ScriptRun::Read(latin.fileName(), lines));
    EXPECT_EQ(lines[0], "// été");
}
