// Run-time errors, run-away scripts and re-entry: a run ends with a message, never a crash, and a
// stop request ends even a script that loops forever.
#include "ScriptRun.h"
#include "support/QStringPrinter.h"

#include "platform/script/Call.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{

// Every case compiles but fails while running, and the run's error text must match exactly;
// '3000000000' fails like malformed text because it exceeds the Integer maximum of 2147483647.
TEST(ScriptRuntime, ErrorsEndTheRunWithTheirMessage)
{
    const struct {
        const char *source;
        const char *error;
    } cases[] = {
        {"var a: array[1..3] of Integer; i: Integer; begin i := 4; a[i] := 1; end.",
         "Index 4 out of bounds 1..3"},
        {"var s: string; begin s := 'ab'; ShowMessage(s[3]); end.", "Index 3 out of bounds 1..2"},
        {"var s: string; i: Integer; begin s := 'ab'; i := 0; s[i] := 'x'; end.",
         "Index 0 out of bounds 1..2"},
        {"var i: Integer; begin i := 0; i := 5 div i; end.", "Division by zero"},
        {"var i: Int64; begin i := 0; i := 5 mod i; end.", "Division by zero"},
        {"var d: Double; begin d := 0; d := 1 / d; end.", "Division by zero"},
        {"begin ShowMessage(IntToStr(StrToInt('12x'))); end.", "'12x' is not a valid integer value"},
        {"begin ShowMessage(IntToStr(StrToInt('3000000000'))); end.",
         "'3000000000' is not a valid integer value"},
        {"begin ShowMessage(FloatToStr(StrToFloat('1,5'))); end.",
         "'1,5' is not a valid floating point value"},
        {"begin ShowMessage(FloatToStr(Sqrt(-1))); end.", "Invalid floating point operation"},
        {"begin ShowMessage(IntToStr(Round(1e300))); end.", "Round: 1E300 is out of the Int64 range"},
        {"var s: set of Byte; i: Integer; begin i := 300; s := [i]; end.", "Set element out of range 0..255"},
        {"var s: string; begin SetLength(s, 5000000000); end.", "String length 5000000000 too large"},
    };
    // ASSERT on compilation ends the test at the first case that does not compile and prints the
    // compiler messages, so the run checks below only judge programs that compiled.
    for (const auto &c : cases) {
        const ScriptRun run = ScriptRun::Of(QString::fromUtf8(c.source));
        ASSERT_TRUE(run.compiled) << c.source << run.messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(run.ran) << c.source;
        EXPECT_EQ(run.error, QString::fromUtf8(c.error)) << c.source;
    }
}

// The line of the statement an error left: the innermost known one, inside a routine or a loop's
// body; none after a run without error.
TEST(ScriptRuntime, ErrorsKnowTheLineTheyLeft)
{
    Script::Engine engine;
    const QStringList lines = {"var n: Integer;",
                               "procedure Divide(d: Integer);",
                               "begin",
                               "  n := 10;",
                               "  n := n div d;",
                               "end;",
                               "begin",
                               "  Divide(2);",
                               "  while n > 0 do",
                               "  begin",
                               "    n := n - 1;",
                               "    if n = 3 then Divide(0);",
                               "  end;",
                               "end."};
    ASSERT_TRUE(engine.Compile(lines));
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.ErrorText(), "Division by zero");
    EXPECT_EQ(engine.ErrorLine(), 5);

    ASSERT_TRUE(engine.Compile({"var i: Integer;", "begin", "  i := 0;", "  i := 1 div i;", "end."}));
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.ErrorLine(), 4);
    // A run that succeeds resets the error line to 0, so the previous failure's line does not
    // carry over.
    ASSERT_TRUE(engine.Compile({"begin", "end."}));
    EXPECT_TRUE(engine.Execute());
    EXPECT_EQ(engine.ErrorLine(), 0);
}

TEST(ScriptRuntime, RunawayRecursionIsAStackOverflowError)
{
    // R has no base case, and every frame also holds a string local, so only the engine's depth
    // limit ends it.
    const char *recursion =
        "procedure R(n: Integer); var s: string; begin s := IntToStr(n); R(n + 1); end;\n";
    const ScriptRun uncaught =
        ScriptRun::Of(QString::fromUtf8(recursion) + QStringLiteral("begin R(0); end."));
    EXPECT_FALSE(uncaught.ran);
    EXPECT_EQ(uncaught.error, QStringLiteral("Stack overflow"));

    // The overflow can be caught like any other error: ExceptionMessage gives its text and
    // execution goes on after the except block.
    const ScriptRun caught = ScriptRun::Of(
        QString::fromUtf8(recursion) + QStringLiteral("begin try R(0); except ShowMessage(ExceptionMessage); "
                                                      "end; ShowMessage('went on'); end."));
    EXPECT_TRUE(caught.ran);
    EXPECT_EQ(caught.shown, QStringList({QStringLiteral("Stack overflow"), QStringLiteral("went on")}));

    // Recursion through large frames ends before memory does.
    const ScriptRun large =
        ScriptRun::Of(QStringLiteral("var depth: Integer; procedure R; var a: array[0..99999] of "
                                     "Byte; begin Inc(depth); a[depth] := 1; R; end; begin try R; "
                                     "except ShowMessage(IntToStr(depth)); end; end."));
    // Each frame holds a 100000-byte array, so the limit is reached at depth 20, about 20 × 100000
    // bytes of arrays. The expected count ties this test to the engine's stack budget. a[depth]
    // stays inside 0..99999 at that depth.
    EXPECT_EQ(large.Summary(), QStringLiteral("20"));

    // Deep but bounded recursion is fine.
    const ScriptRun deep =
        ScriptRun::Of(QStringLiteral("function D(n: Integer): Integer; begin if n = 0 then "
                                     "Result := 0 else Result := D(n - 1) + 1; end; begin "
                                     "ShowMessage(IntToStr(D(2000))); end."));
    // 2000 nested calls with small frames stay under the limit; each level adds 1 to the result of
    // the one below it.
    EXPECT_EQ(deep.Summary(), QStringLiteral("2000"));
}

TEST(ScriptRuntime, StopFromAnotherThreadEndsAnEndlessLoop)
{
    // The shapes are an empty loop body, repeat-until, a try/except inside the loop, endless
    // recursion caught in a loop, and a loop inside try/finally.
    const char *sources[] = {
        "begin while True do ; end.",
        "var i: Integer; begin repeat i := i + 1; until False; end.",
        "var i: Integer; begin while True do try i := i + 1; except ShowMessage('caught'); end; end.",
        "procedure Forever; begin Forever; end; begin while True do try Forever; except end; end.",
        "begin try while True do ; finally ShowMessage('cleanup'); end; end.",
    };
    for (const char *source : sources) {
        Script::Engine engine;
        QStringList shown;
        // The hook registers ShowMessage on the engine that compiles, and the routine records its
        // text in shown.
        engine.SetCompileHook([&](Script::Engine &compiling) {
            compiling.AddRoutine(QStringLiteral("procedure ShowMessage(const S: string);"),
                                 [&](Script::Call &call) { shown.append(call.String(0)); });
        });
        ASSERT_TRUE(engine.Compile({QString::fromUtf8(source)})) << source;
        // done lets the stopper give up waiting if Execute returns without ever reporting that it
        // is running, so join cannot hang.
        std::atomic<bool> done = false;
        std::thread stopper([&] {
            // The stopper waits until the run has begun so that Stop falls inside it. The 50 ms
            // sleep lets the script reach its loop first.
            while (!engine.IsRunning() && !done)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            engine.Stop();
        });
        EXPECT_FALSE(engine.Execute()) << source;
        // done is set only after Execute returns, which releases the stopper if it is still
        // spinning in its wait.
        done = true;
        stopper.join();
        EXPECT_EQ(engine.ErrorText(), QStringLiteral("Script stopped")) << source;
        // A stop is not an ordinary exception: the script's except blocks never see it.
        EXPECT_FALSE(shown.contains(QStringLiteral("caught"))) << source;
        // finally blocks still run while a stop ends the script, so 'cleanup' is shown exactly
        // when the source has a finally.
        EXPECT_EQ(shown.contains(QStringLiteral("cleanup")),
                  QString::fromUtf8(source).contains(QLatin1String("finally")))
            << source;
        EXPECT_FALSE(engine.IsRunning());
    }
}

// The user's abort command runs inside the script (while it processes messages) and stops it.
TEST(ScriptRuntime, StopFromARoutineTheScriptCalls)
{
    // Here Stop is called on the script's own thread, from inside a host routine the script calls.
    Script::Engine engine;
    int calls = 0;
    engine.SetCompileHook([&](Script::Engine &compiling) {
        compiling.AddRoutine(QStringLiteral("procedure ProcessMessages;"), [&](Script::Call &) {
            if (++calls == 3)
                engine.Stop();
        });
    });
    ASSERT_TRUE(engine.Compile({QStringLiteral("begin while True do ProcessMessages; end.")}));
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.ErrorText(), QStringLiteral("Script stopped"));
    // The count of exactly 3 shows that the loop ends as soon as the routine that asked for the
    // stop returns, with no fourth call.
    EXPECT_EQ(calls, 3);
    // A stop belongs to its run: the next run starts afresh.
    ASSERT_TRUE(engine.Compile({QStringLiteral("var i: Integer; begin for i := 1 to 1000 do ; end.")}));
    EXPECT_TRUE(engine.Execute());
}

// A script that asks for a run or a compilation while it runs (ExecuteScript from a script, or a
// user command while the script processes messages) is refused harmlessly.
TEST(ScriptRuntime, ReentryIsRefusedAndTheRunGoesOn)
{
    Script::Engine engine;
    QStringList log;
    engine.SetCompileHook([&](Script::Engine &compiling) {
        compiling.AddRoutine(QStringLiteral("procedure ShowMessage(const S: string);"),
                             [&](Script::Call &call) { log.append(call.String(0)); });
        // The routine tries both Compile and Execute on the engine that is already running it; a
        // bool passed to arg prints as 0 or 1.
        compiling.AddRoutine(QStringLiteral("procedure ExecuteScript;"), [&](Script::Call &) {
            const bool compiled = engine.Compile({QStringLiteral("begin ShowMessage('intruder'); end.")});
            log.append(
                QStringLiteral("compile %1: %2").arg(compiled).arg(engine.MessageLines().join(QString())));
            const bool ran = engine.Execute();
            log.append(QStringLiteral("run %1: %2").arg(ran).arg(engine.ErrorText()));
        });
    });
    ASSERT_TRUE(engine.Compile(
        {QStringLiteral("begin ShowMessage('before'); ExecuteScript; ShowMessage('after'); end.")}));
    EXPECT_TRUE(engine.Execute());
    // The refused Execute's error text does not become the outer run's result, which ends without
    // error.
    EXPECT_EQ(engine.ErrorText(), QString());
    EXPECT_EQ(log,
              QStringList({QStringLiteral("before"),
                           QStringLiteral("compile 0: [Error]: Script engine already running"),
                           QStringLiteral("run 0: Script engine already running"), QStringLiteral("after")}));
    // The refused Compile did not discard the program that was running.
    EXPECT_TRUE(engine.IsCompiled()); // the running script was kept
}

TEST(ScriptRuntime, EveryRunStartsFromTheInitialValues)
{
    Script::Engine engine;
    QStringList shown;
    engine.SetCompileHook([&](Script::Engine &compiling) {
        compiling.AddRoutine(QStringLiteral("procedure ShowMessage(const S: string);"),
                             [&](Script::Call &call) { shown.append(call.String(0)); });
    });
    // n starts at 1 and s empty; one run yields "2x". If the globals kept their values, the second
    // run would show "3xx".
    ASSERT_TRUE(
        engine.Compile({QStringLiteral("var n: Integer = 1; s: string; begin n := n + 1; s := s + 'x'; "
                                       "ShowMessage(IntToStr(n) + s); end.")}));
    EXPECT_TRUE(engine.Execute());
    EXPECT_TRUE(engine.Execute());
    EXPECT_EQ(shown, QStringList({QStringLiteral("2x"), QStringLiteral("2x")}));
}

TEST(ScriptRuntime, NothingRunsBeforeACompilationSucceeds)
{
    Script::Engine engine;
    // Execute before any compilation fails with its own message rather than running an empty
    // program.
    EXPECT_FALSE(engine.Execute());
    EXPECT_EQ(engine.ErrorText(), QStringLiteral("No compiled script to run"));
    ASSERT_TRUE(engine.Compile({QStringLiteral("begin end.")}));
    // A failed compilation discards the script compiled before it, so IsCompiled turns false and
    // Execute refuses again.
    EXPECT_FALSE(engine.Compile({QStringLiteral("begin")}));
    EXPECT_FALSE(engine.IsCompiled());
    EXPECT_FALSE(engine.Execute());
}

} // namespace
