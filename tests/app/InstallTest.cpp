// The build tree installed in a scratch prefix, as a packager or `cmake --install` does.
#include "framework/ProgramIdentity.h"
#include "session/ProgramCore.h"
#include "support/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

const QString AppId = QStringLiteral("org.marvotessaly.Kestrin");

// What RunTool gives back: `ran` is false and `exitCode` is -1 when the tool could not start, did
// not finish within 60 s, or crashed.
struct Output {
    bool ran = false;
    int exitCode = -1;
    QString out, err;
};

// Waits at most 60 s for the tool. If it never starts or never finishes, the default Output comes
// back. Otherwise `ran` is true only for a normal exit, and both streams are decoded with the
// local 8-bit encoding.
Output RunTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit, process.exitCode(),
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

QString ReadText(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as an empty string, so later startsWith and contains checks fail
    // instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The value of `key` in a desktop entry's main group.
QString EntryValue(const QString &entry, const QString &key)
{
    // MultilineOption anchors ^ and $ at every line. The first line that begins with "key=" wins,
    // so "Exec=kestrin %F" gives "kestrin %F". A missing key gives an empty string.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption)
            .match(entry);
    return match.captured(1);
}

class Install : public ::testing::Test
{
  protected:
    // Installs once for the whole suite into a fresh temporary prefix. On failure, cmake's
    // standard error is printed and every test then stops in SetUp.
    static void SetUpTestSuite()
    {
        prefix_ = new QTemporaryDir;
        const Output install =
            RunTool(CMAKE_COMMAND, {"--install", KESTRIN_BUILD_DIR, "--prefix", prefix_->path()});
        installed_ = install.ran && install.exitCode == 0;
        if (!installed_)
            std::cerr << install.err.toStdString();
    }
    // Deleting the QTemporaryDir removes the prefix and everything installed into it.
    static void TearDownTestSuite() { delete prefix_; }
    void SetUp() override { ASSERT_TRUE(installed_) << "cmake --install failed"; }

    static QString Installed(const QString &relative) { return prefix_->filePath(relative); }

    static inline QTemporaryDir *prefix_ = nullptr;
    static inline bool installed_ = false;
};

} // namespace

TEST_F(Install, TheProgramsRunFromThePrefix)
{
    for (const char *program : {"bin/kestrin", "bin/kestrin-play", "bin/kestrin-script"})
        EXPECT_TRUE(QFileInfo(Installed(program)).isExecutable()) << program;
    const Output version = RunTool(Installed("bin/kestrin"), {"--version"});
    // The whole standard output must be the title followed by one newline.
    EXPECT_EQ(version.out, ProgramIdentity::Title() + "\n");
}

// The entry passes the desktop's own check, starts the installed program with the files and
// names an icon that is installed.
TEST_F(Install, TheDesktopEntryIsValidAndNamesTheProgramAndItsIcon)
{
    const QString path = Installed("share/applications/" + AppId + ".desktop");
    const Output validate = RunTool("desktop-file-validate", {path});
    ASSERT_TRUE(validate.ran) << "desktop-file-validate is missing (package desktop-file-utils)";
    EXPECT_EQ(validate.exitCode, 0);
    EXPECT_EQ(validate.out + validate.err, QString()) << "no errors, warnings or hints";

    const QString entry = ReadText(path);
    // Splitting on single spaces turns "kestrin %F" into {"kestrin", "%F"}. exec.value(0) gives an
    // empty name rather than failing when Exec is missing.
    const QStringList exec = EntryValue(entry, "Exec").split(' ');
    EXPECT_EQ(exec, (QStringList{"kestrin", "%F"}));
    EXPECT_TRUE(QFileInfo(Installed("bin/" + exec.value(0))).isExecutable());
    const QString icon =
        ReadText(Installed("share/icons/hicolor/scalable/apps/" + EntryValue(entry, "Icon") + ".svg"));
    EXPECT_TRUE(icon.startsWith("<svg ")) << "the program's icon, as an SVG file";
}

// Every switch of --help is in the manual page, which roff reads without a warning.
TEST_F(Install, TheManualPageTellsWhatHelpTells)
{
    const QString page = ReadText(Installed("share/man/man1/kestrin.1"));
    ASSERT_TRUE(page.startsWith(".TH KESTRIN 1 ")) << page.left(80).toStdString();
    const Output help = RunTool(Installed("bin/kestrin"), {"--help"});
    ASSERT_EQ(help.exitCode, 0);
    int switches = 0;
    for (const QString &line : help.out.split('\n')) {
        // Only lines indented two spaces and starting with "/" or "--" are switch lines. The
        // switch itself is their first word.
        if (!line.startsWith("  /") && !line.startsWith("  --"))
            continue;
        const QString syntax = line.trimmed().section(' ', 0, 0);
        // roff writes a hyphen as "\-", so "--help" is searched for in the page as "\-\-help".
        EXPECT_TRUE(page.contains(QString(syntax).replace('-', "\\-"))) << syntax.toStdString();
        ++switches;
    }
    // Guards against a help format this loop no longer parses, which would otherwise pass by
    // checking nothing.
    EXPECT_GT(switches, 100) << "the help lists the program's switches";
    const Output roff =
        RunTool("groff", {"-man", "-Tutf8", "-ww", "-z", Installed("share/man/man1/kestrin.1")});
    ASSERT_TRUE(roff.ran) << "groff is missing (package groff-base)";
    EXPECT_EQ(roff.exitCode, 0);
    EXPECT_EQ(roff.err, QString());
}

// A desktop offers the program for every file the window opens: the entry lists a type of each
// extension, from the shared MIME database or from the patterns the program installs.
TEST(DesktopEntry, ListsATypeForEveryExtensionTheWindowOpens)
{
    const QString entry = ReadText(KESTRIN_SOURCE_DIR "/resources/desktop/org.marvotessaly.Kestrin.desktop");
    // SkipEmptyParts drops the empty item after the trailing ";" that ends the list.
    const QStringList listed = EntryValue(entry, "MimeType").split(';', Qt::SkipEmptyParts);
    const QString patterns = ReadText(KESTRIN_SOURCE_DIR "/resources/desktop/org.marvotessaly.Kestrin.xml");
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_FALSE(patterns.isEmpty());
    // The lazy (.*?) with DotMatchesEverythingOption captures one mime-type element's body across
    // lines without running into the next element.
    const QRegularExpression typeAndGlobs(R"re(<mime-type type="([^"]+)">(.*?)</mime-type>)re",
                                          QRegularExpression::DotMatchesEverythingOption);

    QMimeDatabase database;
    for (const QString &extension : TProgramCore::OpenedExtensions()) {
        QStringList types;
        // A made-up file name with the extension lets the shared database match its glob patterns.
        // Aliases count, since the entry may list either name.
        for (const QMimeType &type : database.mimeTypesForFileName("clip" + extension))
            types << type.name() << type.aliases();
        for (const QRegularExpressionMatch &m : typeAndGlobs.globalMatch(patterns))
            if (m.captured(2).contains(QStringLiteral("pattern=\"*%1\"").arg(extension)))
                types << m.captured(1);
        bool covered = false;
        for (const QString &type : types)
            covered = covered || listed.contains(type);
        EXPECT_TRUE(covered) << extension.toStdString() << " has types " << types.join(' ').toStdString();
    }
}
