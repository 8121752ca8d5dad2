// Feeds arbitrary bytes to the scene file reader as the file beside a video.
#include "session/SceneFile.h"
#include "session/SceneList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.scn"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    TSceneList list;
    list.Add({QStringLiteral("earlier.scn"), 777, 7});
    const auto outcome = TSceneFile::Read(path, list);
    // Without a header the list stays as it was; with one it starts with the header's scene.
    const bool untouched = list.Count() == 1 && list.At(0).FileName != path;
    const bool read = list.Count() >= 1 && list.At(0).FileName == path;
    if (outcome == TSceneFile::Outcome::HeaderIncomplete ? !untouched : !read)
        std::abort();
    return 0;
}
