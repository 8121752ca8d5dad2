// Feeds arbitrary bytes to the portable preferences backend as its INI file, reads every key
// and value the way the program does, and writes the file back.
#include "FuzzCheck.h"
#include "framework/IniPreferencesMan.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace
{

// Opens every key below the current one and reads every value in it, to `depth` levels.
void ReadAll(TIniPreferencesMan &ini, int depth)
{
    QStringList values;
    if (ini.GetValueNames(values)) {
        for (const QString &name : values) {
            QString text;
            int n = 0;
            bool b = false;
            double x = 0;
            ini.ReadString(name, text);
            ini.ReadInteger(name, n);
            ini.ReadBool(name, b);
            ini.ReadFloat(name, x);
        }
    }
    QStringList keys;
    if (depth == 0 || !ini.GetKeyNames(keys))
        return;
    const QString path = ini.CurrentPath();
    for (const QString &key : keys) {
        if (ini.OpenKey(key, false))
            ReadAll(ini, depth - 1);
        ini.OpenKey(QLatin1Char('\\') + path, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("prefs.ini"));
    QFile file(path);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    QStringList written;
    {
        TIniPreferencesMan ini(path);
        ReadAll(ini, 3);
        ini.OpenKey(QStringLiteral("Fuzz\\Written"), true);
        ini.WriteString(QStringLiteral("Name"), QStringLiteral("value"));
        written = ini.Lines();
    }
    // What the backend writes, it reads back line for line.
    const TIniPreferencesMan again(path);
    FuzzCheck(again.Lines() == written, "the written file reads back as the lines it was written from");
    return 0;
}
