/*
 * Keeps the program's settings in one of three places and forwards every typed read and write to
 * the backend chosen for it. The three places are an INI file in the program folder, a key below
 * the maker key in the registry store, or nowhere. LoadAtStart detects which store exists, builds
 * its backend and runs OnLoadPrefs. SaveAtClosing may ask where to save, switches mode, writes the
 * root values, runs OnSavePrefs and flushes. Every mode change rebuilds the backend, runs
 * OnChangeMode and deletes the stores of the other modes. A point is stored as two integers with
 * ".X" and ".Y" suffixes; a rectangle or a font is stored as named values inside a subkey of its
 * own, and a read falls back to the default unless every part was read.
 */
#include "TessalyPreferences.h"

#include "IniPreferencesMan.h"
#include "RegPreferencesMan.h"
#include "SavePrefsForm.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <utility>

namespace
{

// The parent key shared by the maker's programs; DeleteOtherStores removes it only once no subkey
// remains beneath it.
const QString MakerKey = QStringLiteral("Software\\Marvo Tessaly");

} // namespace

// backend_ is never null: a none backend stands in until LoadAtStart or SetMode replaces it, so
// reads and writes made before then reach a backend.
TTessalyPreferences::TTessalyPreferences(const QString &titre_, const QString &programFolder,
                                         RegistryStore *registry)
    : titre(titre_), programFolder_(programFolder), registry_(registry ? *registry : RegistryStore::User()),
      backend_(std::make_unique<TNonePreferencesMan>())
{
}

TTessalyPreferences::~TTessalyPreferences() = default;

QString TTessalyPreferences::RegistryKeyPath() const
{
    return MakerKey + QLatin1Char('\\') + titre;
}

TSavePrefsForm &TTessalyPreferences::SavePrefsForm()
{
    // The dialog is built on first use only, so it exists only once SavePrefsForm has been called.
    if (!dialog_)
        dialog_ = std::make_unique<TSavePrefsForm>();
    return *dialog_;
}

TSavePreferences TTessalyPreferences::DetectMode()
{
    // The INI file is checked first, so when both the file and the registry key exist, portable
    // mode wins; the following CreateBackend then deletes the registry key.
    if (QFile::exists(IniFileName()))
        return spPortable;
    if (registry_.KeyExists(RegistryKeyPath()))
        return spRegistre;
    return spNone;
}

void TTessalyPreferences::SetMode(TSavePreferences mode)
{
    // Returning early keeps the current backend and runs neither OnChangeMode nor the deletion of
    // the other stores a second time.
    if (mode == mode_)
        return;
    mode_ = mode;
    CreateBackend();
}

void TTessalyPreferences::CreateBackend()
{
    backend_.reset(); // an INI backend writes its file as it goes
    switch (mode_) {
    case spRegistre:
        backend_ = std::make_unique<TRegPreferencesMan>(registry_, RegistryKeyPath());
        break;
    case spPortable:
        backend_ = std::make_unique<TIniPreferencesMan>(IniFileName());
        break;
    case spNone:
        backend_ = std::make_unique<TNonePreferencesMan>();
        break;
    }
    if (OnChangeMode)
        OnChangeMode(mode_);
    // Runs after the new backend exists and OnChangeMode has run. In none mode both stores are
    // deleted; going from registry to portable deletes the key tree and, if it was the last one,
    // the maker key.
    DeleteOtherStores();
}

void TTessalyPreferences::DeleteOtherStores()
{
    if (mode_ != spPortable && QFile::exists(IniFileName())) {
        // Owner read and write permission is set first so that a file marked read-only can still
        // be removed.
        QFile::setPermissions(IniFileName(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(IniFileName());
    }
    if (mode_ != spRegistre && registry_.KeyExists(RegistryKeyPath())) {
        registry_.DeleteKeyTree(RegistryKeyPath());
        RegistryKey maker;
        // ExistingOnly keeps this open from creating the maker key. The key is closed before its
        // tree is deleted, so no open handle to it remains.
        if (SUCCEEDED(maker.Open(registry_, MakerKey, KeyOpening::ExistingOnly)) && !maker.HasSubkeys()) {
            maker.Close();
            registry_.DeleteKeyTree(MakerKey);
        }
    }
}

void TTessalyPreferences::LoadAtStart()
{
    QCoreApplication::processEvents();
    // mode_ is set directly instead of through SetMode: when nothing is detected, the mode stays
    // spNone, and SetMode would return before creating the backend.
    mode_ = DetectMode();
    CreateBackend();
    if (OnLoadPrefs)
        OnLoadPrefs(*this);
}

bool TTessalyPreferences::SaveAtClosing()
{
    // With no store and no dialog allowed, the message is printed once per object (std::exchange
    // returns the old flag), and true lets the closing go on.
    if (mode_ == spNone && !AskWhereToSave) {
        if (!std::exchange(toldNotSaved_, true))
            std::fprintf(stderr,
                         "%s: the preferences are not saved: no place to store them was chosen "
                         "yet (the window asks when it closes)\n",
                         qUtf8Printable(titre.toLower()));
        return true;
    }
    if (mode_ == spNone) {
        SavePrefsForm().setWindowTitle(QStringLiteral("Saving the preferences of %1").arg(titre));
        const auto choice = SavePrefsForm().Ask();
        // A dismissed dialog writes nothing and refuses the closing.
        if (!choice)
            return false;
        // If the dialog returns spNone, the mode does not change and the check below writes
        // nothing.
        SetMode(*choice);
    }
    if (mode_ != spNone) {
        // Holds the root values and everything OnSavePrefs writes until the Flush below.
        backend_->HoldWrites();
        WriteString(QStringLiteral("Version"), version);
        WriteString(QStringLiteral("Dernière Sauvegarde"),
                    FormatDateTime(QStringLiteral("yyyy/mm/dd hh:mm:ss"), Now()));
        WriteString(QStringLiteral("ExeName"), QCoreApplication::applicationFilePath());
        if (OnSavePrefs)
            OnSavePrefs(*this);
        backend_->Flush(); // on disk now: a program may end without tearing itself down
    }
    return true;
}

bool TTessalyPreferences::OpenKey(const QString &name)
{
    return backend_->OpenKey(name, true);
}

void TTessalyPreferences::CloseKey()
{
    backend_->CloseKey();
}

bool TTessalyPreferences::ReadBool(const QString &name, bool defaultValue)
{
    bool b = defaultValue;
    // The out-parameter starts at the default, but the result ignores whatever a failed backend
    // read left in it and returns defaultValue itself. ReadInteger, ReadFloat and ReadString
    // follow the same pattern.
    return backend_->ReadBool(name, b) ? b : defaultValue;
}

int TTessalyPreferences::ReadInteger(const QString &name, int defaultValue)
{
    int n = defaultValue;
    return backend_->ReadInteger(name, n) ? n : defaultValue;
}

double TTessalyPreferences::ReadFloat(const QString &name, double defaultValue)
{
    double x = defaultValue;
    return backend_->ReadFloat(name, x) ? x : defaultValue;
}

QString TTessalyPreferences::ReadString(const QString &name, const QString &defaultValue)
{
    QString s = defaultValue;
    return backend_->ReadString(name, s) ? s : defaultValue;
}

QPoint TTessalyPreferences::ReadPoint(const QString &name, const QPoint &defaultValue)
{
    int x = 0, y = 0;
    // Both coordinates must be read: a stored ".X" without a ".Y" gives the whole default, not a
    // mixed point.
    if (backend_->ReadInteger(name + QStringLiteral(".X"), x) &&
        backend_->ReadInteger(name + QStringLiteral(".Y"), y))
        return QPoint(x, y);
    return defaultValue;
}

TRect TTessalyPreferences::ReadRect(const QString &name, const TRect &defaultValue)
{
    if (!backend_->OpenKey(name, false))
        return defaultValue;
    TRect r;
    // The && chain stops at the first missing field; the partly filled rectangle is then discarded
    // in favour of the default.
    const bool complete = backend_->ReadInteger(QStringLiteral("Left"), r.Left) &&
                          backend_->ReadInteger(QStringLiteral("Top"), r.Top) &&
                          backend_->ReadInteger(QStringLiteral("Right"), r.Right) &&
                          backend_->ReadInteger(QStringLiteral("Bottom"), r.Bottom);
    // The subkey is closed whether or not the read was complete, so later reads go back to the key
    // that was open before.
    backend_->CloseKey();
    return complete ? r : defaultValue;
}

bool TTessalyPreferences::ReadFontFields(const QString &name, TFont &font)
{
    if (!backend_->OpenKey(name, false))
        return false;
    int color = 0;
    bool bold = false, italic = false, strikeOut = false, underline = false;
    // Fields are read straight into the caller's font object, which ReadFont passes as a copy, so
    // an incomplete read only touches that copy.
    const bool complete = backend_->ReadInteger(QStringLiteral("Charset"), font.Charset) &&
                          backend_->ReadInteger(QStringLiteral("Color"), color) &&
                          backend_->ReadString(QStringLiteral("Name"), font.Name) &&
                          backend_->ReadInteger(QStringLiteral("Pitch"), font.Pitch) &&
                          backend_->ReadInteger(QStringLiteral("PixelsperInch"), font.PixelsPerInch) &&
                          backend_->ReadInteger(QStringLiteral("Size"), font.Size) &&
                          backend_->ReadBool(QStringLiteral("Bold"), bold) &&
                          backend_->ReadBool(QStringLiteral("Italic"), italic) &&
                          backend_->ReadBool(QStringLiteral("StrikeOut"), strikeOut) &&
                          backend_->ReadBool(QStringLiteral("Underline"), underline);
    backend_->CloseKey();
    // Color and styles are assigned even after an incomplete read; the false result makes ReadFont
    // discard them.
    font.Color = TColor(color);
    font.Bold = bold;
    font.Italic = italic;
    font.StrikeOut = strikeOut;
    font.Underline = underline;
    return complete;
}

void TTessalyPreferences::ReadFont(const QString &name, TFont &font, const TFont &defaultValue)
{
    // The font read starts from the current font and replaces it only when every field was read;
    // otherwise the whole default replaces it.
    TFont read = font;
    font = ReadFontFields(name, read) ? read : defaultValue;
}

bool TTessalyPreferences::WriteBool(const QString &name, bool value)
{
    return backend_->WriteBool(name, value);
}

bool TTessalyPreferences::WriteInteger(const QString &name, int value)
{
    return backend_->WriteInteger(name, value);
}

bool TTessalyPreferences::WriteFloat(const QString &name, double value)
{
    return backend_->WriteFloat(name, value);
}

bool TTessalyPreferences::WriteString(const QString &name, const QString &value)
{
    return backend_->WriteString(name, value);
}

bool TTessalyPreferences::WritePoint(const QString &name, const QPoint &value)
{
    // Both writes are attempted even when the first one fails, unlike WriteRect and WriteFont,
    // which stop at the first failure.
    const bool x = backend_->WriteInteger(name + QStringLiteral(".X"), value.x());
    const bool y = backend_->WriteInteger(name + QStringLiteral(".Y"), value.y());
    return x && y;
}

bool TTessalyPreferences::WriteRect(const QString &name, const TRect &value)
{
    if (!backend_->OpenKey(name, true))
        return false;
    // The chain stops at the first failed write, so the fields after it stay unwritten.
    const bool ok = backend_->WriteInteger(QStringLiteral("Left"), value.Left) &&
                    backend_->WriteInteger(QStringLiteral("Top"), value.Top) &&
                    backend_->WriteInteger(QStringLiteral("Right"), value.Right) &&
                    backend_->WriteInteger(QStringLiteral("Bottom"), value.Bottom);
    backend_->CloseKey();
    return ok;
}

bool TTessalyPreferences::WriteFont(const QString &name, const TFont &value)
{
    if (!backend_->OpenKey(name, true))
        return false;
    const bool ok = backend_->WriteInteger(QStringLiteral("Charset"), value.Charset) &&
                    backend_->WriteInteger(QStringLiteral("Color"), int(value.Color)) &&
                    backend_->WriteString(QStringLiteral("Name"), value.Name) &&
                    backend_->WriteInteger(QStringLiteral("Pitch"), value.Pitch) &&
                    backend_->WriteInteger(QStringLiteral("PixelsperInch"), value.PixelsPerInch) &&
                    backend_->WriteInteger(QStringLiteral("Size"), value.Size) &&
                    backend_->WriteBool(QStringLiteral("Bold"), value.Bold) &&
                    backend_->WriteBool(QStringLiteral("Italic"), value.Italic) &&
                    backend_->WriteBool(QStringLiteral("StrikeOut"), value.StrikeOut) &&
                    backend_->WriteBool(QStringLiteral("Underline"), value.Underline);
    backend_->CloseKey();
    return ok;
}
