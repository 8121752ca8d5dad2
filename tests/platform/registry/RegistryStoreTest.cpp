/*
 * Checks a registry store kept in a text file, used through RegistryKey objects opened on a
 * RegistryStore. Values of every type, including malformed ones, must be saved and read back byte
 * for byte. Names are found regardless of case and keep their first spelling, and deleting a key
 * removes its whole subtree. The file is loaded on first use and saved when a key with changes
 * closes. A failed save keeps the previous file and reports the path and reason. A corrupt file is
 * warned about once and copied to a ".corrupt" file before the first save, and it is never
 * overwritten when that copy cannot be made.
 */
#include "platform/registry/RegistryStore.h"
#include "platform/registry/RegFileWriter.h"
#include "platform/registry/RegistryKey.h"
#include "support/ReadOnlyFolder.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

// gtest finds this overload to print a RegistryValue in failure messages as its name, numeric type
// and space-separated hex bytes.
void PrintTo(const RegistryValue &value, std::ostream *out)
{
    *out << value.name.toStdString() << " type " << uint32_t(value.type) << " data "
         << value.data.toHex(' ').toStdString();
}

namespace
{

// The key path most tests open, with backslash separators.
const QString kProgramKey = QStringLiteral("Software\\Marvo Tessaly\\Kestrin");

class RegistryStoreTest : public ::testing::Test
{
  protected:
    // The store file sits in a subfolder of the temporary folder, so a save has to create that
    // folder first.
    QString StorePath() const { return dir_.filePath(QStringLiteral("Marvo Tessaly/registry.reg")); }

    QTemporaryDir dir_;
};

// Writes the eight bytes of the double little-endian, so the binary value does not depend on host
// byte order.
QByteArray DoubleBytes(double x)
{
    QByteArray bytes(8, '\0');
    qToLittleEndian(x, bytes.data());
    return bytes;
}

} // namespace

TEST_F(RegistryStoreTest, EveryKindOfValueSurvivesTheFile)
{
    QByteArray longBinary;
    // 300 bytes, each i * 7 truncated to a char, long enough that the saved value has to wrap over
    // several lines.
    for (int i = 0; i < 300; ++i)
        longBinary.append(char(i * 7));
    // Besides well-formed values, the list holds a None value with data, a three-byte string, a
    // one-byte dword and a raw type value, all of which must come back unchanged.
    const std::vector<RegistryValue> values = {
        RegistryValue::FromString({}, QStringLiteral("the default value")),
        RegistryValue::FromString(QStringLiteral("Version"),
                                  QStringLiteral("Kestrin 1.0 \"English\" C:\\x\\")),
        RegistryValue::FromString(QStringLiteral("Dernière Sauvegarde"),
                                  QStringLiteral("2026/12/10 22:00:00 é€😀")),
        RegistryValue::FromString(QStringLiteral("Empty"), QString()),
        RegistryValue::FromString(QStringLiteral("Lone surrogate"),
                                  QString(QChar(0xD800)) + QStringLiteral("x")),
        RegistryValue::FromString(QStringLiteral("Two lines"), QStringLiteral("a\r\nb")),
        RegistryValue::FromString(QStringLiteral("Expand"), QStringLiteral("%HOME%/x"),
                                  RegistryValueType::ExpandString),
        RegistryValue::FromMultiString(QStringLiteral("Multi"),
                                       {QStringLiteral("one"), QStringLiteral("two")}),
        RegistryValue::FromDword(QStringLiteral("Dword"), 0xDEADBEEF),
        RegistryValue::FromQword(QStringLiteral("Qword"), 0x0123456789ABCDEFull),
        RegistryValue::FromBinary(QStringLiteral("Float"), DoubleBytes(-2.5e-7)),
        RegistryValue::FromBinary(QStringLiteral("Long binary"), longBinary),
        RegistryValue::FromBinary(QStringLiteral("No bytes"), {}),
        RegistryValue{QStringLiteral("None"), RegistryValueType::None, QByteArray("\x01\x02", 2)},
        RegistryValue{QStringLiteral("Odd string"), RegistryValueType::String, QByteArray("abc", 3)},
        RegistryValue{QStringLiteral("Short dword"), RegistryValueType::Dword, QByteArray("\x05", 1)},
        RegistryValue{QStringLiteral("Private type"), RegistryValueType(0x20), QByteArray("xyz", 3)},
    };
    {
        // The store and key live in this block, so both are gone before the file is read.
        RegistryStore store(StorePath());
        RegistryKey key;
        ASSERT_EQ(key.Open(store, kProgramKey + QStringLiteral("\\ShowForm"), KeyOpening::CreateIfMissing),
                  S_OK);
        for (const RegistryValue &value : values)
            ASSERT_EQ(key.WriteValue(value), S_OK);
        ASSERT_EQ(key.Close(), S_OK);
        // A subkey with no values is created as well, to check that an empty key survives the
        // round trip.
        ASSERT_EQ(key.Open(store, kProgramKey + QStringLiteral("\\ShowForm\\Empty key"),
                           KeyOpening::CreateIfMissing),
                  S_OK);
        ASSERT_EQ(key.Close(), S_OK);
    }
    const QByteArray file = ReadBytes(StorePath());
    ASSERT_TRUE(file.startsWith(QByteArray("\xFF\xFEW\0i\0n\0", 8)));
    EXPECT_TRUE(file.contains(QByteArray(",\0\\\0\r\0\n\0 \0 \0", 12))) << "long values continue over lines";

    // A fresh store parses the saved file, so every check below reads what was written to disk.
    RegistryStore reloaded(StorePath());
    EXPECT_EQ(reloaded.LoadError(), QString());
    RegistryKey key;
    ASSERT_EQ(key.Open(reloaded, kProgramKey + QStringLiteral("\\ShowForm"), KeyOpening::ExistingOnly), S_OK);
    QStringList names;
    for (const RegistryValue &value : values) {
        names << value.name;
        // Each value must compare equal as a whole, with name, type and bytes all the same.
        EXPECT_EQ(key.ReadValue(value.name), std::optional<RegistryValue>(value));
    }
    // Value names come back in the order they were written.
    EXPECT_EQ(key.ValueNames(), names);
    EXPECT_EQ(key.SubkeyNames(), QStringList{QStringLiteral("Empty key")});
    EXPECT_EQ(*key.ReadString(QStringLiteral("Two lines")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(*key.ReadMultiString(QStringLiteral("Multi")),
              (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

TEST(RegistryValue, StringsKeepTheirTerminatingZeroAndReadBackWithoutIt)
{
    struct Case {
        QByteArray data;
        std::optional<QString> text;
    };
    // String data is UTF-16 with a two-byte terminator. In the last case, six bytes are the units
    // a, 0 and 0, and dropping one zero leaves "a" followed by one zero character.
    const Case cases[] = {
        {QByteArray("a\0b\0c\0\0\0", 8), QStringLiteral("abc")},
        {QByteArray("a\0b\0", 4), QStringLiteral("ab")}, // no terminator stored
        {QByteArray("\0", 1), QString()},                // one byte or less is the empty text
        {QByteArray(), QString()},
        {QByteArray("a\0\0\0\0\0", 6), QString(QStringLiteral("a") + QChar(0))}, // only one zero dropped
    };
    for (const Case &c : cases)
        EXPECT_EQ((RegistryValue{{}, RegistryValueType::String, c.data}.ToString()), c.text)
            << c.data.toHex().data();
    // Three characters at two bytes each plus the two-byte terminator give 8.
    EXPECT_EQ(RegistryValue::FromString({}, QStringLiteral("abc")).data.size(), 8);
    // The conversions go by type, not size: a dword has no text, and four bytes of binary are not
    // a dword.
    EXPECT_EQ(RegistryValue::FromDword({}, 1).ToString(), std::nullopt);
    EXPECT_EQ(RegistryValue::FromBinary({}, QByteArray(4, '\1')).ToDword(), std::nullopt);
}

TEST_F(RegistryStoreTest, NamesAreFoundWithoutRegardToCaseAndKeepTheirFirstCase)
{
    RegistryStore store(StorePath());
    RegistryKey key;
    ASSERT_EQ(
        key.Open(store, QStringLiteral("Software\\Marvo Tessaly\\Kestrin"), KeyOpening::CreateIfMissing),
        S_OK);
    ASSERT_EQ(key.WriteDword(QStringLiteral("Volume"), 1), S_OK);
    // The second write, differing only in case, replaces the value, and the name keeps its first
    // spelling.
    ASSERT_EQ(key.WriteDword(QStringLiteral("VOLUME"), 2), S_OK);
    EXPECT_EQ(key.ValueNames(), QStringList{QStringLiteral("Volume")});
    EXPECT_EQ(key.ReadDword(QStringLiteral("volume")), 2u);
    RegistryValueType type{};
    qsizetype size = 0;
    // QueryValue reports the type and byte size, four for a dword, without returning the data.
    ASSERT_TRUE(key.QueryValue(QStringLiteral("vOLUME"), type, size));
    EXPECT_EQ(type, RegistryValueType::Dword);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(key.DeleteValue(QStringLiteral("VoLuMe")), S_OK);
    EXPECT_FALSE(key.ValueExists(QStringLiteral("Volume")));
    // The value is already gone, so a second delete reports it as not found.
    EXPECT_EQ(key.DeleteValue(QStringLiteral("Volume")), E_FILE_NOT_FOUND);

    RegistryKey parent;
    // The same RegistryKey is reopened on other paths, and parent keys match whatever case the
    // path is given in.
    ASSERT_EQ(parent.Open(store, QStringLiteral("SOFTWARE\\marvo tessaly"), KeyOpening::ExistingOnly), S_OK);
    ASSERT_EQ(
        parent.Open(store, QStringLiteral("software\\marvo tessaly\\zeta"), KeyOpening::CreateIfMissing),
        S_OK);
    ASSERT_EQ(
        parent.Open(store, QStringLiteral("software\\marvo tessaly\\Alpha"), KeyOpening::CreateIfMissing),
        S_OK);
    ASSERT_EQ(parent.Open(store, QStringLiteral("software\\MARVO TESSALY"), KeyOpening::ExistingOnly), S_OK);
    // Subkeys are listed in the case they were created with, whatever case the path used to open
    // them.
    EXPECT_EQ(parent.SubkeyNames(),
              (QStringList{QStringLiteral("Alpha"), QStringLiteral("Kestrin"), QStringLiteral("zeta")}));
    EXPECT_TRUE(store.KeyExists(QStringLiteral("SOFTWARE\\MARVO TESSALY\\KESTRIN")));
}

TEST_F(RegistryStoreTest, OpeningChecksExistenceAndNames)
{
    RegistryStore store(StorePath());
    RegistryKey key;
    // Opening a missing key without creating it fails, and the key stays closed.
    EXPECT_EQ(key.Open(store, kProgramKey, KeyOpening::ExistingOnly), E_FILE_NOT_FOUND);
    EXPECT_FALSE(key.IsOpen());
    // A newline in a key path is rejected, and so is a carriage return in a value name, which
    // leaves no value behind.
    EXPECT_EQ(key.Open(store, QStringLiteral("Software\\bad\nname"), KeyOpening::CreateIfMissing),
              E_INVALIDARG);
    ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::CreateIfMissing), S_OK);
    EXPECT_EQ(key.Path(), kProgramKey);
    EXPECT_EQ(key.WriteString(QStringLiteral("a\rb"), QStringLiteral("x")), E_INVALIDARG);
    EXPECT_TRUE(key.ValueNames().isEmpty());
}

TEST_F(RegistryStoreTest, DeletingAKeyRemovesItsWholeSubtreeAndNothingElse)
{
    RegistryStore store(StorePath());
    for (const char *path :
         {"Software\\Marvo Tessaly\\Kestrin\\ShowForm\\FormSave",
          "Software\\Marvo Tessaly\\Kestrin\\ScriptForm", "Software\\Marvo Tessaly\\Other"}) {
        RegistryKey key;
        ASSERT_EQ(key.Open(store, QString::fromUtf8(path), KeyOpening::CreateIfMissing), S_OK);
        ASSERT_EQ(key.WriteDword(QStringLiteral("Left"), 3), S_OK);
    }
    // This key stays open across the deletion below, to show how a held key behaves once its key
    // is gone.
    RegistryKey held;
    ASSERT_EQ(held.Open(store, kProgramKey + QStringLiteral("\\ShowForm"), KeyOpening::ExistingOnly), S_OK);

    // The path matches regardless of case, and the whole subtree goes with it.
    EXPECT_EQ(store.DeleteKeyTree(QStringLiteral("software\\marvo tessaly\\kestrin")), S_OK);
    EXPECT_FALSE(store.KeyExists(kProgramKey));
    EXPECT_FALSE(store.KeyExists(kProgramKey + QStringLiteral("\\ShowForm\\FormSave")));
    // A write to the deleted key fails and does not bring the key back.
    EXPECT_FALSE(held.Exists());
    EXPECT_EQ(held.WriteDword(QStringLiteral("Top"), 1), E_FILE_NOT_FOUND);
    EXPECT_EQ(held.ReadDword(QStringLiteral("Left")), std::nullopt);

    RegistryKey maker;
    ASSERT_EQ(maker.Open(store, QStringLiteral("Software\\Marvo Tessaly"), KeyOpening::ExistingOnly), S_OK);
    EXPECT_TRUE(maker.HasSubkeys()) << "another program of the same maker stays";
    // Only the named key is removed; its parent stays, now with no subkeys.
    EXPECT_EQ(store.DeleteKeyTree(QStringLiteral("Software\\Marvo Tessaly\\Other")), S_OK);
    EXPECT_FALSE(maker.HasSubkeys());

    // A key deleted twice reports not found the second time, and an empty path is rejected as
    // invalid.
    EXPECT_EQ(store.DeleteKeyTree(QStringLiteral("Software\\Marvo Tessaly\\Other")), E_FILE_NOT_FOUND);
    EXPECT_EQ(store.DeleteKeyTree(QString()), E_INVALIDARG);

    // Reloading from the file shows the deletions were saved.
    RegistryStore reloaded(StorePath());
    EXPECT_TRUE(reloaded.KeyExists(QStringLiteral("Software\\Marvo Tessaly")));
    EXPECT_FALSE(reloaded.KeyExists(kProgramKey));
    EXPECT_FALSE(reloaded.KeyExists(QStringLiteral("Software\\Marvo Tessaly\\Other")));
}

TEST_F(RegistryStoreTest, TheFileIsReadOnFirstUseAndWrittenWhenAChangedKeyCloses)
{
    RegistryStore store(StorePath());
    // Constructing the store does not read the file, so a file written afterwards is still seen at
    // the first Open.
    EXPECT_FALSE(store.IsLoaded());
    QDir().mkpath(QFileInfo(StorePath()).absolutePath());
    WriteBytes(StorePath(),
               "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\TSY]\r\n"
               "\"Written after construction\"=dword:00000007\r\n");
    RegistryKey key;
    ASSERT_EQ(key.Open(store, QStringLiteral("Software\\TSY"), KeyOpening::ExistingOnly), S_OK);
    EXPECT_TRUE(store.IsLoaded());
    EXPECT_EQ(key.ReadDword(QStringLiteral("Written after construction")), 7u);

    const QByteArray before = ReadBytes(StorePath());
    for (uint32_t i = 0; i < 50; ++i)
        ASSERT_EQ(key.WriteDword(QStringLiteral("Value %1").arg(i), i), S_OK);
    // Fifty writes to the open key leave the file unchanged until Close saves them.
    EXPECT_EQ(ReadBytes(StorePath()), before) << "writes of an open key wait for its closing";
    EXPECT_TRUE(store.HasUnsavedChanges());
    ASSERT_EQ(key.Close(), S_OK);
    EXPECT_FALSE(store.HasUnsavedChanges());

    RegistryStore reloaded(StorePath());
    ASSERT_EQ(key.Open(reloaded, QStringLiteral("software\\tsy"), KeyOpening::ExistingOnly), S_OK);
    // 51 values are the 50 just written plus the one the file already held.
    EXPECT_EQ(key.ValueNames().size(), 51);
    EXPECT_EQ(key.ReadDword(QStringLiteral("Value 49")), 49u);
}

// A store that only fails to find keys has no changes, so it creates neither folder nor file.
TEST_F(RegistryStoreTest, ReadingAloneNeverCreatesTheFile)
{
    {
        RegistryStore store(StorePath());
        RegistryKey key;
        EXPECT_EQ(key.Open(store, kProgramKey, KeyOpening::ExistingOnly), E_FILE_NOT_FOUND);
        EXPECT_FALSE(store.KeyExists(QStringLiteral("Software")));
        EXPECT_EQ(store.LoadError(), QString());
    }
    EXPECT_FALSE(QFile::exists(StorePath()));
}

TEST_F(RegistryStoreTest, AFailedSaveLeavesThePreviousFileIntactAndIsReported)
{
    RegistryStore store(StorePath());
    RegistryKey key;
    ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::CreateIfMissing), S_OK);
    ASSERT_EQ(key.WriteString(QStringLiteral("Version"), QStringLiteral("first")), S_OK);
    ASSERT_EQ(key.Close(), S_OK);
    const QByteArray saved = ReadBytes(StorePath());

    const QString folder = QFileInfo(StorePath()).absolutePath();
    ReadOnlyFolder::OpenToOthers(dir_.path());
    {
        // Inside this block the folder is expected to refuse writes, so the save at Close fails
        // with a permission error.
        const ReadOnlyFolder readOnly(folder);
        ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::ExistingOnly), S_OK);
        ASSERT_EQ(key.WriteString(QStringLiteral("Version"), QStringLiteral("second")), S_OK);
        EXPECT_EQ(key.Close(), E_FAIL);
    }
    EXPECT_TRUE(store.SaveError().contains(StorePath())) << store.SaveError().toStdString();
    EXPECT_TRUE(store.SaveError().contains(QStringLiteral("Permission denied")))
        << store.SaveError().toStdString();
    // The failed save leaves the change pending and the old file as it was.
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(ReadBytes(StorePath()), saved);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"registry.reg"})
        << "no temporary file is left";

    // Once the folder is writable again, Flush saves the pending change and clears the error.
    EXPECT_EQ(store.Flush(), S_OK);
    EXPECT_TRUE(store.SaveError().isEmpty());
    RegistryStore reloaded(StorePath());
    ASSERT_EQ(key.Open(reloaded, kProgramKey, KeyOpening::ExistingOnly), S_OK);
    EXPECT_EQ(key.ReadString(QStringLiteral("Version")), QStringLiteral("second"));
}

TEST_F(RegistryStoreTest, AFolderThatCannotBeMadeFailsTheSave)
{
    // A file named blocker sits where the store's folder would go, so the folder cannot be made.
    WriteBytes(dir_.filePath(QStringLiteral("blocker")), "a file where the folder should be");
    RegistryStore store(dir_.filePath(QStringLiteral("blocker/registry.reg")));
    RegistryKey key;
    ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::CreateIfMissing), S_OK);
    EXPECT_EQ(key.Close(), E_FAIL);
    EXPECT_TRUE(store.SaveError().contains(QStringLiteral("blocker")));
}

namespace
{

// Counts warnings reported to the message handler installed below.
int g_warnings = 0;

// Counts warnings only; every other message is dropped while this handler is installed.
void CountWarnings(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtWarningMsg)
        ++g_warnings;
}

} // namespace

TEST_F(RegistryStoreTest, ACorruptFileIsReportedOnceAndKeptAsideAtTheFirstSave)
{
    QDir().mkpath(QFileInfo(StorePath()).absolutePath());
    const QByteArray corrupt = "Windows Registry Editor Version 5.00\r\n"
                               "[HKEY_CURRENT_USER\\Software\\TSY]\r\n"
                               "\"Kept\"=dword:00000001\r\n"
                               "\"Broken\"=dword:zz\r\n";
    WriteBytes(StorePath(), corrupt);

    RegistryStore store(StorePath());
    g_warnings = 0;
    const QtMessageHandler previous = qInstallMessageHandler(CountWarnings);
    // The key is looked up twice, but only one warning arises, so the file is parsed only once.
    EXPECT_TRUE(store.KeyExists(QStringLiteral("Software\\TSY")));
    EXPECT_TRUE(store.KeyExists(QStringLiteral("Software\\TSY")));
    qInstallMessageHandler(previous);
    EXPECT_EQ(g_warnings, 1);
    EXPECT_TRUE(store.LoadError().contains(QStringLiteral("line 4"))) << store.LoadError().toStdString();
    EXPECT_EQ(ReadBytes(StorePath()), corrupt) << "loading does not touch the file";

    RegistryKey key;
    ASSERT_EQ(key.Open(store, QStringLiteral("Software\\TSY"), KeyOpening::ExistingOnly), S_OK);
    EXPECT_EQ(key.ReadDword(QStringLiteral("Kept")), 1u);
    // Saving a change is what copies the corrupt original to the ".corrupt" file before the file
    // is rewritten.
    ASSERT_EQ(key.WriteDword(QStringLiteral("New"), 2), S_OK);
    ASSERT_EQ(key.Close(), S_OK);
    EXPECT_EQ(ReadBytes(StorePath() + QStringLiteral(".corrupt")), corrupt);
    RegistryStore reloaded(StorePath());
    EXPECT_TRUE(reloaded.LoadError().isEmpty());
    ASSERT_EQ(key.Open(reloaded, QStringLiteral("Software\\TSY"), KeyOpening::ExistingOnly), S_OK);
    // The broken value is gone after the rewrite, and only the readable and new values remain.
    EXPECT_EQ(key.ValueNames(), (QStringList{QStringLiteral("Kept"), QStringLiteral("New")}));
}

TEST_F(RegistryStoreTest, ACorruptFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    // A folder with something in it occupies the ".corrupt" path, so the corrupt file cannot be
    // copied there.
    QDir().mkpath(StorePath() + QStringLiteral(".corrupt/occupied"));
    const QByteArray garbage("\x00\x01 not a registry file at all", 30);
    WriteBytes(StorePath(), garbage);

    RegistryStore store(StorePath());
    RegistryKey key;
    ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::CreateIfMissing), S_OK);
    EXPECT_FALSE(store.LoadError().isEmpty());
    // The save fails, and the unreadable file stays untouched.
    EXPECT_EQ(key.Close(), E_FAIL);
    EXPECT_EQ(ReadBytes(StorePath()), garbage);
    EXPECT_TRUE(store.SaveError().contains(QStringLiteral(".corrupt")));
}

TEST_F(RegistryStoreTest, MovingTheStoreSavesPendingChangesFirst)
{
    RegistryStore store(StorePath());
    RegistryKey key;
    ASSERT_EQ(key.Open(store, kProgramKey, KeyOpening::CreateIfMissing), S_OK);
    ASSERT_EQ(key.WriteDword(QStringLiteral("n"), 5), S_OK);
    const QString otherPath = dir_.filePath(QStringLiteral("other.reg"));
    // Pending changes are saved to the old path before switching, and the store is left unloaded
    // for the new file.
    store.SetFilePath(otherPath);
    EXPECT_FALSE(store.IsLoaded());
    EXPECT_FALSE(store.KeyExists(kProgramKey));
    store.SetFilePath(StorePath());
    // Switching back loads the old file, which shows the change reached disk during the earlier
    // switch.
    EXPECT_TRUE(store.KeyExists(kProgramKey));
}

TEST(RegistryStore, TheUserStoreLivesInTheGenericConfigFolder)
{
    // The default path must end in the same folder and file name the fixture uses, and User() must
    // use that default path.
    EXPECT_TRUE(RegistryStore::DefaultFilePath().endsWith(QStringLiteral("/Marvo Tessaly/registry.reg")));
    EXPECT_EQ(RegistryStore::User().FilePath(), RegistryStore::DefaultFilePath());
}
