// Feeds arbitrary bytes to the .reg reader as an imported file; whatever it builds must export
// and import again to the same tree.
#include "FuzzCheck.h"
#include "platform/registry/RegFileReader.h"
#include "platform/registry/RegFileWriter.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RegistryNode tree;
    RegFileReader reader(tree);
    if (!reader.Apply(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        FuzzCheck(tree.Subkeys().empty() && tree.Values().empty(), "a refused file applies nothing");
        return 0;
    }
    const QByteArray exported = RegFileWriter::Write(tree);
    RegistryNode copy;
    RegFileReader second(copy);
    FuzzCheck(second.Apply(exported), "an exported tree has a .reg header");
    FuzzCheck(second.Issues().isEmpty(), "an exported tree reads back without issues");
    FuzzCheck(RegFileWriter::Write(copy) == exported, "an exported tree reads back unchanged");
    return 0;
}
