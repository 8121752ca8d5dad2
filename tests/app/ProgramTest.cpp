// Runs the built program as a user would, on the offscreen platform.
#include "KestrinRun.h"
#include "framework/ProgramIdentity.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// Runs kestrin with `arguments` and a settings folder of its own for up to `waitMs`.
KestrinRun RunProgram(const QStringList &arguments, int waitMs)
{
    QTemporaryDir config;
    return RunKestrin(arguments, config.path(), waitMs);
}

TEST(Program, VersionPrintsTheTitleAndExits)
{
    const KestrinRun o = RunProgram({"--version"}, 10000);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, ProgramIdentity::Title() + "\n");
    EXPECT_TRUE(o.out.startsWith("Kestrin 1.")) << o.out.toStdString();
}

TEST(Program, HelpListsEverySwitchWithItsKeyAndWhatItDoesUnderUserHeadings)
{
    const KestrinRun o = RunProgram({"--help"}, 10000);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.exitCode, 0);
    for (const char *expected : {"  /g ", "  /fs +fs -fs ", "  /o=aWidestring ", "  /n=aInteger ",
                                 "  /inpos=x,y ", "  /StrPos=aWidestring ", "  /vol=aInteger "})
        EXPECT_TRUE(o.out.contains(expected)) << expected;
    // The headings, in this order, each on a line of its own.
    qsizetype last = -1;
    for (const char *heading : {"Files", "Navigation", "Images", "Inlay", "Sound", "Video", "Intervalometer",
                                "Scripts", "Program"}) {
        const qsizetype at = o.out.indexOf(QStringLiteral("\n%1\n").arg(heading));
        EXPECT_GT(at, last) << heading;
        last = at;
    }
    // No list names, and the script windows' lists take no switches.
    EXPECT_FALSE(o.out.contains(QRegularExpression("\\[\\w+\\]"))) << o.out.toStdString();
    // A switch's line: its syntax, its key and what it does, under its heading.
    const QStringList lines = o.out.split('\n');
    const auto lineOf = [&](const QString &start) {
        for (const QString &line : lines)
            if (line.startsWith(start))
                return line;
        return QString();
    };
    EXPECT_TRUE(
        lineOf("  /g ").contains(QRegularExpression(" F5 +Save the picture on screen as an image file$")));
    EXPECT_TRUE(lineOf("  /o=aWidestring ").contains(" Ctrl+O "));
    EXPECT_LT(o.out.indexOf("\nImages\n"), o.out.indexOf("  /g "));
    EXPECT_LT(o.out.indexOf("  /g "), o.out.indexOf("\nInlay\n"));
    // Every switch is described in words, never by a bare script name such as "KeepAspectRatio".
    const QRegularExpression scriptName("^[A-Z][a-z0-9]+[A-Z]\\w*$");
    for (const QString &line : lines) {
        if (!line.startsWith("  /"))
            continue;
        const QString description = line.mid(46);
        EXPECT_FALSE(description.isEmpty() || description.contains(scriptName)) << line.toStdString();
    }
    for (const char *scriptName : {"DecalageAvance", "SeekPrepos", "ConfirmerImage", "FullBorderWidth"})
        EXPECT_FALSE(o.out.contains(scriptName)) << scriptName;
}

enum class Where { Desktop, Server };

struct QuitCase {
    Where where;
    QStringList arguments;
    bool ends;
    int status; // when it ends
};

// On a desktop the window runs the command line and stays until quit; without a display a job
// runs without it and ends after its switches, while a start with nothing to do still opens the
// window (drawn nowhere), as one with files to open does.
TEST(Program, CommandLineRunsAtStartAndQuitClosesTheWindow)
{
    const QuitCase cases[] = {
        {Where::Desktop, {"/quit"}, true, 0},
        {Where::Desktop, {"/QUIT", "/n=5", "+fs"}, true, 0},
        {Where::Desktop, {"bare", "/nosuch", "fs=1", "-quit"}, true, 2},
        {Where::Desktop, {"/q"}, true, 0}, // the Quit command closes the window like the quit switch
        {Where::Desktop, {"/n=5", "/Q", "/n=6"}, true, 0},
        {Where::Desktop, {"/n=5", "/fs"}, false, 0},
        {Where::Desktop, {}, false, 0},
        {Where::Server, {"/n=5", "/fs"}, true, 0},
        {Where::Server, {"/n=5", "/Q", "/n=6"}, true, 0},
        {Where::Server, {}, false, 0},
    };
    for (const QuitCase &c : cases) {
        SCOPED_TRACE((c.where == Where::Desktop ? "desktop: " : "server: ") +
                     c.arguments.join(' ').toStdString());
        QTemporaryDir config;
        QProcess process;
        ASSERT_TRUE(c.where == Where::Desktop ? StartKestrinWindow(process, c.arguments, config.path())
                                              : StartKestrin(process, c.arguments, config.path()));
        const KestrinRun o = FinishKestrin(process, c.ends ? 20000 : 1500);
        EXPECT_EQ(o.finished, c.ends);
        if (c.ends)
            EXPECT_EQ(o.exitCode, c.status) << o.err.toStdString();
    }
}

} // namespace
