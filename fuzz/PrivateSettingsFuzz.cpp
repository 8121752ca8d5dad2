// Feeds arbitrary bytes to the reader of the private decoders' settings files.
#include "media/PrivateSettings.h"

#include <cstdint>
#include <cstdlib>

namespace
{

// True when every key and value of the tree lies on the way to Software\TSY or below it.
bool InsideTheKey(const RegistryNode &node, int depth)
{
    static const char *const way[] = {"Software", "TSY"};
    if (depth < 2 && !node.Values().empty())
        return false;
    for (const auto &subkey : node.Subkeys()) {
        if (depth < 2 && subkey->Name().compare(QLatin1String(way[depth]), Qt::CaseInsensitive) != 0)
            return false;
        if (!InsideTheKey(*subkey, depth + 1))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString reason;
    const auto read =
        TPrivateSettings::Read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), reason);
    if (read ? !InsideTheKey(*read, 0) : reason.isEmpty())
        std::abort();
    return 0;
}
