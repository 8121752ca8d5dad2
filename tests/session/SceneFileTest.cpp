#include "session/SceneFile.h"
#include "session/SceneList.h"
#include "session/SideFiles.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{

constexpr uint8_t LastString = 0x80; // flags A
constexpr uint8_t ExtraValue = 0x40; // flags B

// How a string of the file is written.
enum class Str {
    Short,    // a length byte under 255
    Long,     // 255, then a two-byte length, high byte first
    Wide,     // 255 0xFE 0xFF, then a character count under 255
    WideLong, // 255 0xFF 0xFF, 255, then a two-byte character count, high byte first
};

// Writes scene files byte by byte; skipped bytes are filled so that a misplaced read shows.
class SceneBytes
{
  public:
    QByteArray bytes;
    qsizetype headerEnd = 0;
    std::vector<qsizetype> entryEnds;

    void Header(uint16_t entries, int32_t start, int32_t second, uint8_t flagsA = 0, uint8_t flagsB = 0,
                Str str = Str::Short)
    {
        Skip(24), String(str), Skip(8), Word(entries), Skip(11), Byte(flagsA), Byte(flagsB), Skip(12);
        String(str), Int(start), Int(second), Skip(6), String(str), Skip(8), Int(-1);
        Optional(flagsA, flagsB, str);
        headerEnd = bytes.size();
    }
    void Entry(int32_t start, int32_t second, uint8_t flagsA = 0, uint8_t flagsB = 0, Str str = Str::Short)
    {
        Skip(3), Byte(flagsA), Byte(flagsB), Skip(3), String(str), Int(start), Int(second), Skip(6);
        Int(-1), Int(-1), Int(-1);
        Optional(flagsA, flagsB, str);
        entryEnds.push_back(bytes.size());
    }
    void WriteTo(const QString &path, qsizetype length = -1) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(length < 0 ? bytes : bytes.left(length));
    }

  private:
    void Skip(int n) { bytes.append(n, char(0xA5)); }
    void Byte(uint8_t b) { bytes.append(char(b)); }
    void Word(uint16_t w) { Byte(w & 0xFF), Byte(w >> 8); }
    void Int(int32_t v)
    {
        for (int shift = 0; shift < 32; shift += 8)
            Byte(uint8_t(uint32_t(v) >> shift));
    }
    void HighFirst(uint16_t w) { Byte(w >> 8), Byte(w & 0xFF); }
    void String(Str str)
    {
        switch (str) {
        case Str::Short:
            Byte(5), Skip(5);
            break;
        case Str::Long: // read low byte first, the length would be 513
            Byte(255), HighFirst(0x0102), Skip(0x0102);
            break;
        case Str::Wide:
            Byte(255), HighFirst(0xFEFF), Byte(3), Skip(6);
            break;
        case Str::WideLong:
            Byte(255), HighFirst(0xFFFF), Byte(255), HighFirst(0x0101), Skip(2 * 0x0101);
            break;
        }
    }
    void Optional(uint8_t flagsA, uint8_t flagsB, Str str)
    {
        if (flagsB & ExtraValue)
            Int(-1);
        if (flagsA & LastString)
            String(str);
    }
};

std::vector<int32_t> Starts(const TSceneList &list)
{
    std::vector<int32_t> starts;
    for (int i = 0; i < list.Count(); ++i)
        starts.push_back(list.At(i).StartFrame);
    return starts;
}

// A list holding one scene that no file gives, to see whether a reading left it alone.
TSceneList Earlier()
{
    TSceneList list;
    list.Add({"earlier.scn", 777, 7});
    return list;
}

class SceneFile : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path() const { return dir.filePath("clip.scn"); }

    // Three scenes at 0, 250 and 500 in a file using `str` and the flags for every item.
    static SceneBytes ThreeScenes(uint8_t flagsA, uint8_t flagsB, Str str)
    {
        SceneBytes file;
        file.Header(2, 0, 10, flagsA, flagsB, str);
        file.Entry(250, 11, flagsA, flagsB, str);
        file.Entry(500, 12, flagsA, flagsB, str);
        return file;
    }

    QTemporaryDir dir;
};

} // namespace

// Every kind of string and both optional items, alone and together, read to the same scenes;
// flag bits other than the two that matter add nothing.
TEST_F(SceneFile, ReadsEveryStringKindAndOptionalItem)
{
    const struct {
        Str str;
        uint8_t flagsA, flagsB;
    } cases[] = {
        {Str::Short, 0, 0},
        {Str::Long, 0, 0},
        {Str::Wide, 0, 0},
        {Str::WideLong, 0, 0},
        {Str::Short, LastString, 0},
        {Str::Short, 0, ExtraValue},
        {Str::Wide, LastString, ExtraValue},
        {Str::Long, 0x7F, 0xBF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "string " << int(c.str) << " flags " << int(c.flagsA) << "/" << int(c.flagsB));
        ThreeScenes(c.flagsA, c.flagsB, c.str).WriteTo(Path());
        TSceneList list = Earlier();
        EXPECT_EQ(TSceneFile::Read(Path(), list), TSceneFile::Outcome::Complete);
        EXPECT_EQ(Starts(list), (std::vector<int32_t>{0, 250, 500}));
        ASSERT_EQ(list.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.At(i).SecondNumber, 10 + i);
            EXPECT_EQ(list.At(i).FileName, Path());
        }
    }
}

// No entries: the header's scene alone.
TEST_F(SceneFile, ACountOfZeroGivesTheHeaderScene)
{
    SceneBytes file;
    file.Header(0, 1234, -5);
    file.WriteTo(Path());
    TSceneList list = Earlier();
    EXPECT_EQ(TSceneFile::Read(Path(), list), TSceneFile::Outcome::Complete);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0).StartFrame, 1234);
    EXPECT_EQ(list.At(0).SecondNumber, -5);
}

// Cut at every byte: inside the header the list stays as it was; after it the scenes of the
// complete entries are kept.
TEST_F(SceneFile, ACutFileKeepsWhatWasReadBeforeTheCut)
{
    const SceneBytes file = ThreeScenes(LastString, ExtraValue, Str::Wide);
    for (qsizetype length = 0; length < file.bytes.size(); ++length) {
        SCOPED_TRACE(length);
        file.WriteTo(Path(), length);
        TSceneList list = Earlier();
        const auto outcome = TSceneFile::Read(Path(), list);
        if (length < file.headerEnd) {
            EXPECT_EQ(outcome, TSceneFile::Outcome::HeaderIncomplete);
            EXPECT_EQ(Starts(list), std::vector<int32_t>{777});
            continue;
        }
        EXPECT_EQ(outcome, TSceneFile::Outcome::Truncated);
        const std::vector<int32_t> all{0, 250, 500};
        const auto complete = std::count_if(file.entryEnds.begin(), file.entryEnds.end(),
                                            [&](qsizetype end) { return end <= length; });
        EXPECT_EQ(Starts(list), std::vector<int32_t>(all.begin(), all.begin() + 1 + complete));
    }
}

// Neither a missing scene file nor a folder of its name changes the list.
TEST_F(SceneFile, AMissingOrUnreadableFileLeavesTheList)
{
    TSceneList list = Earlier();
    EXPECT_EQ(TSceneFile::Read(Path(), list), TSceneFile::Outcome::Missing);
    ASSERT_TRUE(QDir(dir.path()).mkdir("clip.scn"));
    EXPECT_EQ(TSceneFile::Read(Path(), list), TSceneFile::Outcome::Unreadable);
    EXPECT_EQ(Starts(list), std::vector<int32_t>{777});
}

// A count far beyond what the file holds stops at the file's end at once.
TEST_F(SceneFile, AHugeCountStopsAtTheEndOfTheFile)
{
    SceneBytes file;
    file.Header(0xFFFF, 0, 0, 0, 0, Str::WideLong);
    file.Entry(25, 0);
    file.WriteTo(Path());
    TSceneList list;
    EXPECT_EQ(TSceneFile::Read(Path(), list), TSceneFile::Outcome::Truncated);
    EXPECT_EQ(Starts(list), (std::vector<int32_t>{0, 25}));
}

// Cut, bit-flipped and random files: every reading ends, and the list is either as it was
// (no header) or starts with the header's scene and holds no more than the count allows.
TEST_F(SceneFile, DamagedFilesNeverCrashOrHang)
{
    std::mt19937 random(22);
    const QByteArray valid = ThreeScenes(LastString, ExtraValue, Str::Wide).bytes;
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 1200; ++round) {
        QByteArray bytes;
        switch (round % 3) {
        case 0:
            bytes = valid.left(std::uniform_int_distribution<qsizetype>(0, valid.size())(random));
            break;
        case 1:
            bytes = valid;
            for (int flips = std::uniform_int_distribution<int>(1, 8)(random); flips > 0; --flips) {
                const auto at = std::uniform_int_distribution<qsizetype>(0, bytes.size() - 1)(random);
                bytes[at] = char(bytes[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random)));
            }
            break;
        default:
            bytes.resize(std::uniform_int_distribution<qsizetype>(0, 4096)(random));
            for (char &b : bytes)
                b = char(random());
        }
        QFile file(Path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TSceneList list = Earlier();
        const auto outcome = TSceneFile::Read(Path(), list);
        if (outcome == TSceneFile::Outcome::HeaderIncomplete) {
            ASSERT_EQ(Starts(list), std::vector<int32_t>{777}) << "round " << round;
        } else {
            ASSERT_GE(list.Count(), 1) << "round " << round;
            ASSERT_EQ(list.At(0).FileName, Path()) << "round " << round;
            // Every entry takes at least 34 bytes.
            ASSERT_LE(list.Count() - 1, bytes.size() / 34) << "round " << round;
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

// Scenes at 0, 250 and 500: from each current frame, where next and previous scene go (none: to
// the end or the start of the media).
TEST(SceneList, FindsTheNextAndThePreviousStart)
{
    TSceneList list;
    for (int32_t start : {0, 250, 500})
        list.Add({"clip.scn", start, 0});
    using O = std::optional<int32_t>;
    const struct {
        int64_t frame;
        O next, previous;
    } cases[] = {
        {250, 500, 0}, {0, 250, O{}}, {100, 250, 0}, {500, O{}, 250}, {900, O{}, 500}, {-1, 0, O{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(list.NextStart(c.frame), c.next);
        EXPECT_EQ(list.PreviousStart(c.frame), c.previous);
    }
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.NextStart(0), O{});
    EXPECT_EQ(list.PreviousStart(10), O{});
}

// The side files of a video: the scene list and the subtitles replace the extension of the file
// name only, the metadata keep it.
TEST(SideFiles, NamesFollowTheVideo)
{
    const struct {
        const char *video, *scenes, *subtitles, *metadata;
    } cases[] = {
        {"/v/clip.avi", "/v/clip.scn", "/v/clip.srt", "/v/clip.avi.modd"},
        {"/v/holiday.2010.mp4", "/v/holiday.2010.scn", "/v/holiday.2010.srt", "/v/holiday.2010.mp4.modd"},
        {"/v/my.films/clip", "/v/my.films/clip.scn", "/v/my.films/clip.srt", "/v/my.films/clip.modd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.video);
        EXPECT_EQ(SideFiles::ScenePath(c.video), c.scenes);
        EXPECT_EQ(SideFiles::SubtitlesPath(c.video), c.subtitles);
        EXPECT_EQ(SideFiles::MetadataPath(c.video), c.metadata);
    }
}
