// The script component: the program's routines, the verdict lines, routines of hooked lists
// carried to the UI thread, and Esc stopping a loop that never yields.
#include "framework/KSScript.h"
#include "platform/core/Paths.h"

#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

QStringList Body(const QStringList &statements)
{
    return QStringList{QStringLiteral("var s: widestring; n: integer;"), QStringLiteral("begin")} +
           statements + QStringList{QStringLiteral("end.")};
}

// Holds the compile and run results and the messages after each step.
struct Ran {
    bool compiled, ran;
    QStringList compileMessages, runMessages;
};

// Messages are read after each step because RunScript replaces what CompileScript left.
Ran CompileAndRun(TKSScript &script, const QStringList &lines)
{
    script.Text = lines;
    Ran result{};
    result.compiled = script.CompileScript();
    result.compileMessages = script.Messages();
    // The run is tried even after a failed compile, which reports that compilation is not ready.
    result.ran = script.RunScript();
    result.runMessages = script.Messages();
    return result;
}

// Creates an empty file; a failed ASSERT here returns only from Touch.
void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

// A dot inside a directory name is no extension, ChangeFileExt adds the extension when there is
// none, and a trailing slash leaves an empty file name.
TEST(ScriptFileNames, SplitAtTheLastSlash)
{
    struct Case {
        const char *name, *fileName, *path, *ext, *changed;
    };
    const Case cases[] = {
        {"/a/b.c/a.b.avi", "a.b.avi", "/a/b.c/", ".avi", "/a/b.c/a.b.bmp"},
        {"/dir.x/file", "file", "/dir.x/", "", "/dir.x/file.bmp"},
        {"clip", "clip", "", "", "clip.bmp"},
        {"/tmp/", "", "/tmp/", "", "/tmp/.bmp"},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(Paths::ExtractFileName(name), QString::fromUtf8(c.fileName)) << c.name;
        EXPECT_EQ(Paths::ExtractFilePath(name), QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(Paths::ExtractFileExt(name), QString::fromUtf8(c.ext)) << c.name;
        EXPECT_EQ(Paths::ChangeFileExt(name, QStringLiteral(".bmp")), QString::fromUtf8(c.changed)) << c.name;
    }
}

TEST(KSScript, ReportsTheVerdictsOfACleanRun)
{
    TKSScript script;
    const Ran r = CompileAndRun(script, {"begin", "", "end."});
    EXPECT_TRUE(r.compiled);
    EXPECT_EQ(r.compileMessages.last(), "*** Compilation succeeded ***");
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.runMessages, QStringList{"*** Succesfully Executed ***"});
}

TEST(KSScript, ASyntaxErrorNamesItsLineAndNothingRuns)
{
    TKSScript script;
    const Ran r = CompileAndRun(script, {"begin", "  sleep(1)", "  sleep(1);", "end."});
    EXPECT_FALSE(r.compiled);
    ASSERT_EQ(r.compileMessages.size(), 2);
    EXPECT_TRUE(r.compileMessages[0].startsWith("[Error] (3:")) << r.compileMessages[0].toStdString();
    EXPECT_EQ(r.compileMessages[1], "### Compilation Failed");
    EXPECT_FALSE(r.ran);
    EXPECT_EQ(r.runMessages, QStringList{"### Compilation not Ready"});
}

TEST(KSScript, ConstantsTypesAndColoursAreDeclared)
{
    TKSScript script;
    // Any raised exception would stop the run, so a true ran means every comparison held.
    const Ran r =
        CompileAndRun(script, Body({"n := clCream + SecsPerDay;",
                                    "if n <> $F0FBFF + 86400 then raise Exception.Create('constants');",
                                    "if clLtGray <> clSilver then raise Exception.Create('grays');",
                                    "if Ord(spNone) <> 2 then raise Exception.Create('enum');"}));
    EXPECT_TRUE(r.ran) << r.compileMessages.join('\n').toStdString()
                       << r.runMessages.join('\n').toStdString();
}

TEST(KSScript, FindsEveryEntryOfAFolder)
{
    QTemporaryDir dir;
    Touch(dir.filePath("a.bmp"));
    Touch(dir.filePath("b.bmp"));
    Touch(dir.filePath(".hidden.bmp"));
    Touch(dir.filePath("c.jpg"));
    TKSScript script;
    QStringList found;
    // OnCompile lets the test declare the Found routine, which records each name the script passes
    // it.
    script.OnCompile = [&](TScriptRegistrar &engine) {
        engine.DeclareRoutine("procedure Found(const s: widestring);",
                              [&](const QVariantList &a) { found << a.value(0).toString(); });
    };
    // findfirst returns the folder, a '/', and the entry name.
    const QString folder = dir.path(); // without its final "/"
    const Ran r =
        CompileAndRun(script, Body({QString("s := findfirst('%1', '*.bmp');").arg(folder),
                                    "while s <> '' do begin Found(s); s := findnext; end;", "findclose;",
                                    QString("Found(findfirst('%1/', '*'));").arg(folder), "Found(findnext);",
                                    "Found(findfirst('/no/such/folder', '*'));"}));
    ASSERT_TRUE(r.ran) << r.runMessages.join('\n').toStdString();
    const QString f = folder + '/';
    // The mask keeps the hidden file and skips c.jpg; '*' yields "." and then ".."; a missing
    // folder yields an empty string.
    EXPECT_EQ(found, QStringList({f + ".hidden.bmp", f + "a.bmp", f + "b.bmp", f + ".", f + "..", ""}));
}

TEST(KSScript, FileRoutinesChangeRealFiles)
{
    QTemporaryDir dir;
    Touch(dir.filePath("old.txt"));
    TKSScript script;
    const Ran r =
        CompileAndRun(script, Body({QString("forcedirectories('%1/x/y');").arg(dir.path()),
                                    QString("renamefile('%1/old.txt', '%1/x/y/new.txt');").arg(dir.path()),
                                    QString("renamefile('%1/none', '%1/other');").arg(dir.path())}));
    EXPECT_TRUE(r.ran) << r.runMessages.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("x/y/new.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("old.txt")));

    // An empty path ends the run with an error message.
    const Ran empty = CompileAndRun(script, Body({"forcedirectories('');"}));
    EXPECT_EQ(empty.runMessages, QStringList{"### Error while executing: Unable to create directory"});
}

// What a hooked list declares runs on the UI thread, in the order the script calls it, and its
// arguments arrive with their declared types; an error it throws ends the run with its text.
TEST(KSScript, HookedRoutinesRunOnTheUiThread)
{
    TKSScript script;
    QStringList calls;
    // The flag starts true and is ANDed on every call, so one call off the object's thread clears
    // it for good.
    bool onUiThread = true;
    script.OnCompile = [&](TScriptRegistrar &engine) {
        engine.DeclareRoutine(
            "procedure Put(const a:integer; const b:Boolean; const c:Double; const d:widestring);",
            [&](const QVariantList &a) {
                onUiThread = onUiThread && QThread::currentThread() == script.thread();
                calls << QString("%1 %2 %3 %4")
                             .arg(a[0].toInt())
                             .arg(a[1].toBool())
                             .arg(a[2].toDouble())
                             .arg(a[3].toString());
            });
        engine.DeclareRoutine("procedure Fail;",
                              [](const QVariantList &) { throw std::runtime_error("refused"); });
    };
    Ran r = CompileAndRun(script, Body({"Put(7, True, 2.5, 'x');", "Put(-1, False, 0, '');"}));
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(onUiThread);
    // Booleans arrive as 1 and 0, 0.0 prints as 0, and the empty string leaves a trailing space.
    EXPECT_EQ(calls, QStringList({"7 1 2.5 x", "-1 0 0 "}));

    r = CompileAndRun(script, Body({"Put(1, True, 0, '');", "Fail;"}));
    EXPECT_EQ(r.runMessages, QStringList{"### Error while executing: refused (line 4)"});
}

// A run-time error names the line of the statement it happened in, also inside a routine.
TEST(KSScript, RunTimeErrorsNameTheirLine)
{
    TKSScript script;
    const Ran r =
        CompileAndRun(script, {"var n: integer;", "procedure Divide(d: integer);", "begin", "  n := 10;",
                               "  n := n div d;", "end;", "begin", "  Divide(2);", "  Divide(0);", "end."});
    EXPECT_EQ(r.runMessages, QStringList{"### Error while executing: Division by zero (line 5)"});
}

// Esc stops a loop that never yields, and a long sleep within its slice, not at its end.
TEST(KSScript, EscStopsALoopThatNeverYieldsAndALongSleep)
{
    const struct {
        const char *held;
        QStringList body;
    } cases[] = {{"a loop", {"n := 0;", "while True do n := n + 1;"}}, {"a sleep", {"sleep(60000);"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.held);
        TKSScript script;
        QWidget window;
        window.show();
        // The timer fires on the event loop while the script runs, so the run has to process
        // events for Esc to arrive.
        QTimer::singleShot(200, &window, [&] {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &esc);
        });
        QElapsedTimer running;
        running.start();
        const Ran r = CompileAndRun(script, Body(c.body));
        // A 10 second bound, far below the 60 second sleep, shows the sleep was cut short.
        EXPECT_LT(running.elapsed(), 10000);
        EXPECT_FALSE(r.ran);
        EXPECT_EQ(r.runMessages, QStringList{"### Error while executing: Script stopped"});
        EXPECT_FALSE(script.IsRunning());
    }
}

TEST(KSScript, ShowMessageWritesToStandardOutputWithoutADisplay)
{
    TKSScript script;
    testing::internal::CaptureStdout();
    const Ran r = CompileAndRun(script, Body({"showmessage('hello ' + IntToStr(42));"}));
    // Captured output is the message plus a newline.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello 42\n");
    EXPECT_TRUE(r.ran);
}
