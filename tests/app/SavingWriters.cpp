#include "SavingWriters.h"

#include "framework/IniPreferencesMan.h"
#include "platform/registry/RegistryStore.h"
#include "session/ScriptRun.h"
#include "session/SnapshotWriter.h"

#include <QImage>
#include <QStringList>

namespace
{

// Each content is a few megabytes, so that a save takes long enough to be interrupted inside,
// and differs from the other variant from its first bytes to its last.
constexpr int Sections = 100;
constexpr int ValuesPerSection = 100;

QString Text(int variant, int section, int value)
{
    return QStringLiteral("variant %1, section %2, value %3: %4")
        .arg(variant)
        .arg(section)
        .arg(value)
        .arg(QString(20, QChar(variant ? u'b' : u'a')));
}

// A grabbed picture of 1600 x 1200 pixels: a 5.8 MB BMP.
bool SaveImage(const QString &path, int variant, QString &message)
{
    QImage picture(1600, 1200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x + variant * 128) & 0xFF, (y + variant * 64) & 0xFF, variant ? 0xC0 : 0x40);
    }
    const SnapshotWriter::Result result =
        SnapshotWriter::Write(picture, path, SnapshotWriter::Format::Bmp, 0);
    message = result.error;
    return result.ok;
}

// The INI settings file of a portable installation, 10000 values in 100 sections.
bool SaveSettings(const QString &path, int variant, QString &)
{
    TIniPreferencesMan settings(path);
    for (int section = 0; section < Sections; ++section) {
        settings.OpenKey(QStringLiteral("Section%1").arg(section), true);
        for (int value = 0; value < ValuesPerSection; ++value)
            settings.WriteString(QStringLiteral("Value%1").arg(value), Text(variant, section, value));
        settings.CloseKey();
    }
    return settings.Flush();
}

// The per-user registry store, 10000 values in 100 keys, saved at once.
bool SaveRegistry(const QString &path, int variant, QString &message)
{
    RegistryStore store(path);
    for (int section = 0; section < Sections; ++section) {
        RegistryNode &key = store.Root().FindOrCreate(
            {QStringLiteral("Software"), QStringLiteral("Bulk"), QStringLiteral("Key%1").arg(section)});
        for (int value = 0; value < ValuesPerSection; ++value)
            key.SetValue(RegistryValue::FromString(QStringLiteral("Value%1").arg(value),
                                                   Text(variant, section, value)));
    }
    store.MarkChanged();
    const bool saved = SUCCEEDED(store.Flush());
    message = store.SaveError();
    return saved;
}

// A script saved from the script window, 10000 lines.
bool SaveScript(const QString &path, int variant, QString &reason)
{
    QStringList lines;
    for (int section = 0; section < Sections; ++section)
        for (int value = 0; value < ValuesPerSection; ++value)
            lines << QStringLiteral("// ") + Text(variant, section, value);
    return ScriptRun::Write(path, lines, reason);
}

} // namespace

const std::vector<SavingWriter> &SavingWriters()
{
    static const std::vector<SavingWriter> writers = {
        {"image", "Kestrin_001.bmp", SaveImage},
        {"settings", "Kestrin.ini", SaveSettings},
        {"registry", "registry.reg", SaveRegistry},
        {"script", "script.txt", SaveScript},
    };
    return writers;
}

const SavingWriter *FindSavingWriter(const QString &name)
{
    for (const SavingWriter &writer : SavingWriters())
        if (name == QLatin1String(writer.name))
            return &writer;
    return nullptr;
}
