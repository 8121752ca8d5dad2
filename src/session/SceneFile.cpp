#include "session/SceneFile.h"

#include "session/SceneList.h"
#include "session/SessionLog.h"

#include <QFile>
#include <QFileInfo>

namespace
{

constexpr uint8_t WithExtraValue = 0x40; // flags B: one more 32-bit value
constexpr uint8_t WithLastString = 0x80; // flags A: one more string

// Reads the file forward; every read fails, without moving, when the file ends before it.
class Cursor
{
  public:
    explicit Cursor(QFile &file) : file_(file) {}

    bool Skip(int64_t count)
    {
        if (count < 0 || file_.size() - file_.pos() < count)
            return false;
        return file_.seek(file_.pos() + count);
    }
    bool Byte(uint8_t &value) { return Bytes(&value, 1); }
    bool Word(uint16_t &value)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        value = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    // Two bytes, the first one high.
    bool HighFirstWord(uint16_t &value)
    {
        uint8_t b[2];
        if (!Bytes(b, 2))
            return false;
        value = uint16_t(b[0] << 8 | b[1]);
        return true;
    }
    bool Int(int32_t &value)
    {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        value = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }

    // A length byte and that many bytes; 255 escapes to a two-byte length (high byte first),
    // and a two-byte length of 0xFEFF or more to a text of 16-bit characters with a length of
    // its own, counted in characters, escaped the same way.
    bool SkipString()
    {
        uint8_t n = 0;
        if (!Byte(n))
            return false;
        if (n < 255)
            return Skip(n);
        uint16_t w = 0;
        if (!HighFirstWord(w))
            return false;
        if (w < 0xFEFF)
            return Skip(w);
        uint8_t m = 0;
        if (!Byte(m))
            return false;
        if (m < 255)
            return Skip(2 * int64_t(m));
        uint16_t c = 0;
        return HighFirstWord(c) && Skip(2 * int64_t(c));
    }

  private:
    bool Bytes(uint8_t *into, int64_t count)
    {
        return file_.read(reinterpret_cast<char *>(into), count) == count;
    }

    QFile &file_;
};

struct Header {
    uint16_t entries = 0;
    int32_t startFrame = 0;
    int32_t secondNumber = 0;
};

bool ReadHeader(Cursor &in, Header &header)
{
    uint8_t flagsA = 0, flagsB = 0;
    return in.Skip(24) && in.SkipString() && in.Skip(8) && in.Word(header.entries) && in.Skip(11) &&
           in.Byte(flagsA) && in.Byte(flagsB) && in.Skip(12) && in.SkipString() &&
           in.Int(header.startFrame) && in.Int(header.secondNumber) && in.Skip(6) && in.SkipString() &&
           in.Skip(8 + 4) && (!(flagsB & WithExtraValue) || in.Skip(4)) &&
           (!(flagsA & WithLastString) || in.SkipString());
}

bool ReadEntry(Cursor &in, TScene &scene)
{
    uint8_t flagsA = 0, flagsB = 0;
    return in.Skip(3) && in.Byte(flagsA) && in.Byte(flagsB) && in.Skip(3) && in.SkipString() &&
           in.Int(scene.StartFrame) && in.Int(scene.SecondNumber) && in.Skip(6 + 3 * 4) &&
           (!(flagsB & WithExtraValue) || in.Skip(4)) && (!(flagsA & WithLastString) || in.SkipString());
}

} // namespace

TSceneFile::Outcome TSceneFile::Read(const QString &path, TSceneList &list)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Outcome::Missing;
    // Only a regular file: opening a pipe or a device could wait for ever.
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        qCDebug(lcSession) << "Scene file" << path << "cannot be read";
        return Outcome::Unreadable;
    }
    Cursor in(file);
    Header header;
    if (!ReadHeader(in, header)) {
        qCDebug(lcSession) << "Scene file" << path << "ends inside its header";
        return Outcome::HeaderIncomplete;
    }
    list.Clear();
    list.Add({path, header.startFrame, header.secondNumber});
    for (int entry = 0; entry < header.entries; ++entry) {
        TScene scene{path};
        if (!ReadEntry(in, scene)) {
            qCDebug(lcSession) << "Scene file" << path << "ends inside entry" << entry + 1 << "of"
                               << header.entries;
            return Outcome::Truncated;
        }
        list.Add(scene);
    }
    return Outcome::Complete;
}
