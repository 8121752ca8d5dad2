/*
 * Tests TIniPreferencesMan, a preferences store kept as INI text lines. Each test opens the
 * manager on a file in its own temporary directory, often after writing raw bytes there. It then
 * drives the current key with OpenKey and CloseKey and reads or writes typed values. Results are
 * checked through Lines() or through the bytes left on disk once the manager has gone out of
 * scope. A file is rewritten only when something in it changed, and plain reads never create one.
 */
#include "framework/IniPreferencesMan.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Builds the expected bytes of a file: the two mark bytes, then the string's UTF-16 code units
// copied as they lie in memory, two bytes for each QChar.
QByteArray Utf16LeWithBom(const QString &text)
{
    return QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

class IniPreferences : public testing::Test
{
  protected:
    // Stops the test at once if no temporary directory could be made, since Path() would then name
    // no usable place.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // gtest builds a new fixture for each test, so this fixed name lands in a fresh directory
    // every time.
    QString Path() const { return dir.filePath("Kestrin.ini"); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniPreferences, ANewFileIsWrittenAsUtf16WithCrLfAndSectionsAfterAnEmptyLine)
{
    {
        // The inner block ends the manager before the bytes are read, so its final write has
        // happened by then.
        TIniPreferencesMan ini(Path());
        // A manager on a missing file starts with just the root section header.
        EXPECT_EQ(ini.Lines(), QStringList{"[]"});
        EXPECT_TRUE(ini.WriteString("Version", "Kestrin 1"));
        EXPECT_TRUE(ini.OpenKey("ShowForm", true));
        EXPECT_EQ(ini.CurrentPath(), "ShowForm");
        EXPECT_TRUE(ini.WriteBool("Grab", true));
        EXPECT_TRUE(ini.OpenKey("FormSave", true));
        // Nested keys join their names with a backslash to make the section name.
        EXPECT_EQ(ini.CurrentPath(), "ShowForm\\FormSave");
        EXPECT_TRUE(ini.WriteInteger("Left", -12));
        EXPECT_TRUE(ini.CloseKey());
        EXPECT_TRUE(ini.WriteInteger("Number", 3)); // back in ShowForm: inserted before its end
        EXPECT_TRUE(ini.CloseKey());
        EXPECT_TRUE(ini.OpenKey("ScriptForm", true));
        EXPECT_TRUE(ini.WriteString("Empty", ""));
    }
    // Lines end in CR LF, each section but the last is followed by one empty line, and Number sits
    // after Grab although FormSave was opened in between.
    EXPECT_EQ(ReadBytes(Path()),
              Utf16LeWithBom("[]\r\nVersion=Kestrin 1\r\n\r\n[ShowForm]\r\nGrab=True\r\nNumber=3\r\n\r\n"
                             "[ShowForm\\FormSave]\r\nLeft=-12\r\n\r\n[ScriptForm]\r\nEmpty=\r\n"));
}

TEST_F(IniPreferences, AnEmptyLineEndsTheSectionAndHidesWhatFollows)
{
    // The empty line after A=1 closes ShowForm, so B=2 lies outside every section.
    WriteBytes(Path(), "[]\r\n\r\n[ShowForm]\r\nA=1\r\n\r\nB=2\r\n");
    TIniPreferencesMan ini(Path());
    ASSERT_TRUE(ini.OpenKey("showform", false)) << "section names ignore case";
    int n = -1;
    EXPECT_TRUE(ini.ReadInteger("a", n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(ini.ReadInteger("B", n));
    // B is added at the end of ShowForm, before its empty line, and the stray B=2 below is left
    // alone.
    EXPECT_TRUE(ini.WriteInteger("B", 5));
    EXPECT_EQ(ini.Lines(), (QStringList{"[]", "", "[ShowForm]", "A=1", "B=5", "", "B=2"}));
}

TEST_F(IniPreferences, TypedReadsFollowTheTextRules)
{
    // The file has LF endings only, one line without '=' and one line with an empty name.
    WriteBytes(
        Path(),
        "[]\nLower=true\nUpper=True\nNo=False\nJunk=abc\nInt= 42\nComma=1,5\nPoint=1.5\nbroken line\n=x\n");
    // The default locale is set here and changed again below, to show which locale writes use.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TIniPreferencesMan ini(Path());
    bool b = false;
    EXPECT_FALSE(ini.ReadBool("Lower", b)) << "only True and False are Booleans";
    EXPECT_TRUE(ini.ReadBool("Upper", b) && b);
    EXPECT_TRUE(ini.ReadBool("No", b) && !b);
    int n = 7;
    // An unparsable integer still counts as found and yields 0 rather than leaving n at 7.
    EXPECT_TRUE(ini.ReadInteger("Junk", n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(ini.ReadInteger("Int", n));
    EXPECT_EQ(n, 42);
    double x = 9;
    EXPECT_TRUE(ini.ReadFloat("Comma", x));
    EXPECT_EQ(x, 0) << "a comma is no decimal separator here";
    EXPECT_TRUE(ini.ReadFloat("Point", x));
    EXPECT_EQ(x, 1.5);
    QString s = "unchanged";
    // Both lookups fail and leave s as it was.
    EXPECT_FALSE(ini.ReadString("", s));
    EXPECT_FALSE(ini.ReadString("broken line", s));
    EXPECT_EQ(s, "unchanged");
    QStringList names;
    EXPECT_TRUE(ini.GetValueNames(names));
    // The names skip the line without '=' and the line whose name is empty.
    EXPECT_EQ(names, (QStringList{"Lower", "Upper", "No", "Junk", "Int", "Comma", "Point"}));

    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The write formats with the default locale, so French gives "2,25" rather than "2.25".
    EXPECT_TRUE(ini.WriteFloat("F", 2.25));
    EXPECT_TRUE(ini.ReadString("F", s));
    EXPECT_EQ(s, "2,25");
    // Restores the C locale so that later tests start from it.
    QLocale::setDefault(QLocale::c());
}

TEST_F(IniPreferences, KeyNamesAreTheDirectSubkeys)
{
    // "showform\\VideoDecoders\\dc1" differs from ShowForm only in case, so it counts as the same
    // parent.
    WriteBytes(
        Path(),
        "[]\r\n\r\n[ShowForm]\r\n\r\n[ShowForm\\VideoDecoders\\dc0]\r\n\r\n[showform\\VideoDecoders\\dc1]"
        "\r\n\r\n[ShowForm\\FormSave]\r\n\r\n[ScriptForm]\r\n");
    TIniPreferencesMan ini(Path());
    QStringList root;
    ini.GetKeyNames(root);
    // Only the first part of each section name is listed, in file order, and duplicates are
    // dropped.
    EXPECT_EQ(root, (QStringList{"ShowForm", "ScriptForm"}));
    ASSERT_TRUE(ini.OpenKey("ShowForm", false));
    QStringList children;
    ini.GetKeyNames(children);
    // VideoDecoders appears in two sections but is listed once.
    EXPECT_EQ(children, (QStringList{"VideoDecoders", "FormSave"}));
    EXPECT_FALSE(ini.OpenKey("Missing", false));
    EXPECT_EQ(ini.CurrentPath(), "ShowForm") << "a failed open keeps the current key";
}

TEST(IniDecoding, ByteOrderMarksAndLineEnds)
{
    // The text mixes CR LF, a lone CR and a lone LF, and it holds non-ASCII letters.
    const QString text = QString::fromUtf8("[]\r\nDernière=é\rA=1\nB=2\r\n");
    const QStringList expected{"[]", QString::fromUtf8("Dernière=é"), "A=1", "B=2"};
    // Big-endian bytes are built by hand: high byte first for each code unit, after the mark.
    QByteArray be("\xFE\xFF", 2);
    for (QChar c : text)
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    EXPECT_EQ(TIniPreferencesMan::DecodeLines(Utf16LeWithBom(text)), expected);
    EXPECT_EQ(TIniPreferencesMan::DecodeLines(be), expected);
    EXPECT_EQ(TIniPreferencesMan::DecodeLines("\xEF\xBB\xBF" + text.toUtf8()), expected);
    EXPECT_EQ(TIniPreferencesMan::DecodeLines(text.toUtf8()), expected);
    // All letters in the text fit in Latin-1, so the 8-bit form loses nothing and must decode to
    // the same lines.
    EXPECT_EQ(TIniPreferencesMan::DecodeLines(text.toLatin1()), expected) << "8-bit text without a mark";
}

TEST_F(IniPreferences, AMarkAfterTheFilesOwnIsTextAndSurvivesARewrite)
{
    // The name starts with a U+FEFF character that is part of the text, not a file mark.
    const QString name = QString(QChar(0xFEFF)) + "Key=1";
    for (const QByteArray &bytes : {Utf16LeWithBom(name), QByteArray("\xEF\xBB\xBF") + name.toUtf8()}) {
        WriteBytes(Path(), bytes);
        {
            TIniPreferencesMan ini(Path());
            // Only the leading mark is removed; the second one stays in the line.
            EXPECT_EQ(ini.Lines(), QStringList{name});
            // Writing a new value forces a rewrite, which must keep the name's mark.
            ini.WriteString("Other", "2");
        }
        EXPECT_EQ(TIniPreferencesMan(Path()).Lines().first(), name);
    }
}

// Reading, or writing back what is there, leaves the file byte for byte as it was (even in a
// format the backend would not write); a change rewrites it.
TEST_F(IniPreferences, OnlyAChangeRewritesTheFile)
{
    // The file uses LF endings, so any rewrite in CR LF form shows up as a byte difference.
    const QByteArray original("[]\nA=1\n\n[Sub]\nB=x\n");
    struct Case {
        const char *name;
        std::function<void(TIniPreferencesMan &)> use;
        bool rewritten;
    };
    const Case cases[] = {
        {"read", [](TIniPreferencesMan &ini) {
             QString text;
             ini.ReadString("A", text);
             ini.OpenKey("Sub", false);
             ini.ReadString("B", text);
         }, false},
        {"same values written", [](TIniPreferencesMan &ini) {
             ini.WriteString("A", "1");
             // Opening an existing section with create set makes no change.
             ini.OpenKey("Sub", true);
             ini.WriteString("B", "x");
         }, false},
        {"a value changed", [](TIniPreferencesMan &ini) { ini.WriteInteger("A", 2); }, true},
        {"a value deleted", [](TIniPreferencesMan &ini) { ini.DeleteValue("A"); }, true},
        {"a key made", [](TIniPreferencesMan &ini) { ini.OpenKey("New", true); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from the original bytes, because earlier cases may have rewritten
        // the file.
        WriteBytes(Path(), original);
        {
            TIniPreferencesMan ini(Path());
            c.use(ini);
        }
        EXPECT_EQ(ReadBytes(Path()) != original, c.rewritten);
    }
    // The file is removed first so that the read below has nothing to open.
    QFile::remove(Path());
    {
        TIniPreferencesMan ini(Path());
        int n = 0;
        ini.ReadInteger("A", n);
    }
    EXPECT_FALSE(QFile::exists(Path())) << "reading creates no file";
}
