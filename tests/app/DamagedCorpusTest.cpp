// Damaged media opened, played and grabbed by the program as a user's command line does. The
// corpus is made here, deterministically, from the test clips and the real camcorder DV files:
// cuts (inside the header and index too), bit flips, zeroed and swapped spans, sizes near 4 GiB in
// the container's headers, and files under another format's extension. Each file must end its
// job by itself, never by a signal, and either leave a whole image or say why it could not.
//
// Leaks cannot be seen here: run this test under scripts/sanitize.sh address for them.
#include "KestrinRun.h"
#include "support/MediaFacts.h"
#include "support/TestFiles.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <csignal>

#include <functional>
#include <iostream>
#include <map>
#include <random>

namespace
{

using Damage = std::function<void(QByteArray &)>;
using Offset = std::function<qsizetype(const QByteArray &)>; // a place in the source's bytes

// Where `marker` first occurs at or after `from`; a failed expectation when it does not, since
// the clips are made by the build and a change in them must not silently spare a case.
qsizetype Find(const QByteArray &bytes, const char *marker, qsizetype from = 0)
{
    const qsizetype at = bytes.indexOf(marker, from);
    EXPECT_GE(at, 0) << "no " << marker << " in the source clip";
    return at;
}

Offset Bytes(qsizetype count)
{
    return [count](const QByteArray &) { return count; };
}

Offset Fraction(double fraction)
{
    return [fraction](const QByteArray &bytes) { return qsizetype(bytes.size() * fraction); };
}

// `delta` bytes from the first `marker`.
Offset At(const char *marker, qsizetype delta = 0)
{
    return [=](const QByteArray &bytes) { return Find(bytes, marker) + delta; };
}

// Where the `index`th chunk `id` of the first 'movi' list starts, 0 for the first.
qsizetype RiffChunkAt(const QByteArray &bytes, const char *id, int index)
{
    qsizetype at = Find(bytes, "movi");
    for (int i = 0; i <= index && at >= 0; ++i)
        at = Find(bytes, id, at + 1);
    return at;
}

// The length of the RIFF chunk at `at`, header included.
qsizetype RiffChunkLength(const QByteArray &bytes, qsizetype at)
{
    return at < 0 ? 0 : 8 + qFromLittleEndian<quint32>(bytes.constData() + at + 4);
}

Damage CutAt(Offset where)
{
    return [where](QByteArray &bytes) {
        const qsizetype at = where(bytes);
        ASSERT_TRUE(at >= 0 && at < bytes.size());
        bytes.truncate(at);
    };
}

// `count` single-bit flips in [from, from + length), the same ones on every run.
Damage FlipBits(int count, Offset from, qsizetype length, unsigned seed)
{
    return [=](QByteArray &bytes) {
        std::mt19937 random(seed);
        const qsizetype begin = from(bytes);
        const qsizetype span = std::min(length, bytes.size() - begin);
        ASSERT_TRUE(begin >= 0 && span > 0);
        for (int i = 0; i < count; ++i) {
            const qsizetype at = begin + qsizetype(random() % std::uint32_t(span));
            bytes[at] = char(bytes[at] ^ (1 << random() % 8));
        }
    };
}

Damage Zero(Offset from, qsizetype length)
{
    return [=](QByteArray &bytes) {
        const qsizetype at = from(bytes);
        ASSERT_TRUE(at >= 0 && at + length <= bytes.size());
        bytes.replace(at, length, QByteArray(length, '\0'));
    };
}

// Exchanges [a, a + aLength) and [b, b + bLength), a before b; spans of unequal length move
// everything between them.
Damage Swap(Offset a, Offset aLength, Offset b, Offset bLength)
{
    return [=](QByteArray &bytes) {
        const qsizetype first = a(bytes), second = b(bytes);
        const qsizetype firstLength = aLength(bytes), secondLength = bLength(bytes);
        ASSERT_TRUE(first >= 0 && first + firstLength <= second && second + secondLength <= bytes.size());
        const QByteArray firstSpan = bytes.mid(first, firstLength),
                         secondSpan = bytes.mid(second, secondLength);
        bytes.replace(second, secondLength, firstSpan);
        bytes.replace(first, firstLength, secondSpan);
    };
}

// Overwrites the 4 bytes at `at` with `size`.
void PutSize(QByteArray &bytes, qsizetype at, quint32 size, QSysInfo::Endian order)
{
    ASSERT_TRUE(at >= 0 && at + 4 <= bytes.size());
    if (order == QSysInfo::BigEndian)
        qToBigEndian(size, bytes.data() + at);
    else
        qToLittleEndian(size, bytes.data() + at);
}

// An MP4 box's 32-bit big-endian size, in front of its type, set to `size`.
Damage Mp4BoxSize(const char *type, quint32 size)
{
    return [=](QByteArray &bytes) { PutSize(bytes, Find(bytes, type) - 4, size, QSysInfo::BigEndian); };
}

// A RIFF chunk's 32-bit little-endian size set to `size`: the first chunk `id`, or the first
// list of type `id` (its size is in front of the type).
enum class Riff { Chunk, List };
Damage RiffSize(const char *id, Riff kind, quint32 size)
{
    return [=](QByteArray &bytes) {
        const qsizetype at = Find(bytes, id);
        PutSize(bytes, kind == Riff::List ? at - 4 : at + 4, size, QSysInfo::LittleEndian);
    };
}

constexpr quint32 Huge = 0xFFFFFFF0u;
constexpr qsizetype Block = 4096;

struct Case {
    const char *name;       // the damaged file's name in the corpus, with the extension it is given
    QString source;         // the clip it is made from
    Damage damage;          // none: the clip under another name
    bool videoWhole = false; // the damage spares the pictures: the grab is the undamaged clip's
};

const std::vector<Case> &Corpus()
{
    using namespace MediaFacts;
    const QString mp4 = TestMedia::Path(H264Aac.file), mkv = TestMedia::Path(H264VorbisMkv.file),
                  avi = TestMedia::Path(DvPalType1.file),
                  avi2 = TestMedia::Path(DvPalType2.file), mpg = TestMedia::Path(Mpeg2Ps.file),
                  dv = TestMedia::Path(DvPal.file),
                  sony = TestMedia::KeptPath("dv-real/sony_good_quality.dv"),
                  spliced = TestMedia::KeptPath("dv-real/1.dv");
    const auto frame = [](qsizetype bytes, double frames) { return Bytes(qsizetype(bytes * frames)); };
    static const std::vector<Case> corpus = {
        // H.264 + AAC in MP4, its index ('moov') after the media data.
        {"mp4-cut-in-ftyp.mp4", mp4, CutAt(Bytes(20))},
        {"mp4-cut-in-moov.mp4", mp4, CutAt(At("moov", 300))},
        {"mp4-cut-before-end.mp4", mp4, CutAt([](const QByteArray &b) { return b.size() - 64; })},
        {"mp4-flips-in-moov.mp4", mp4, FlipBits(40, At("moov"), 4000, 1)},
        {"mp4-flips-in-mdat.mp4", mp4, FlipBits(400, At("mdat"), 200000, 2)},
        {"mp4-zero-stsz.mp4", mp4, Zero(At("stsz", 4), 256)},
        {"mp4-zero-first-key.mp4", mp4, Zero(At("mdat", 4), 32768)},
        {"mp4-swap-mdat-moov.mp4", mp4, Swap(At("mdat", 4), Bytes(Block), At("moov"), Bytes(Block))},
        {"mp4-huge-moov.mp4", mp4, Mp4BoxSize("moov", Huge)},
        {"mp4-huge-mdat.mp4", mp4, Mp4BoxSize("mdat", Huge)},
        {"mp4-huge-stsz.mp4", mp4, Mp4BoxSize("stsz", Huge)},
        {"mp4-named.avi", mp4, nullptr},
        // The video track's time scale zeroed ('mdhd' of the first track): FFmpeg takes 1, which
        // puts its pictures minutes apart and all of the sound before the second one.
        {"mp4-zero-time-scale.mp4", mp4, Zero(At("mdhd", 16), 4)},
        // H.264 + Vorbis in Matroska, the Vorbis set-up header's codebooks zeroed.
        {"mkv-broken-vorbis-setup.mkv", mkv, Zero(At("\x05vorbis", 7), 40), true},
        // Type-1 DV AVI: 'iavs' stream, '00db' chunks, idx1 index; type 2: '00dc' and '01wb'.
        {"avi-cut-in-hdrl.avi", avi, CutAt(At("hdrl", 100))},
        {"avi-cut-at-768.avi", avi, CutAt(Bytes(768))},
        {"avi-cut-at-9000.avi", avi, CutAt(Bytes(9000))},
        {"avi-cut-in-movi.avi", avi, CutAt(Fraction(0.55))},
        {"avi-cut-in-idx1.avi", avi, CutAt(At("idx1", 40))},
        {"avi-flips-in-headers.avi", avi, FlipBits(30, Bytes(0), 2048, 3)},
        {"avi-zero-strl.avi", avi, Zero(At("strl"), 128)},
        {"avi-swap-blocks.avi", avi,
         Swap([](const QByteArray &b) { return RiffChunkAt(b, "00db", 1) - Block / 2; }, Bytes(Block),
              [](const QByteArray &b) { return RiffChunkAt(b, "00db", 2) + 8000; }, Bytes(Block))},
        {"avi-huge-riff.avi", avi, RiffSize("RIFF", Riff::Chunk, Huge)},
        {"avi-huge-hdrl.avi", avi, RiffSize("hdrl", Riff::List, Huge)},
        {"avi-huge-movi.avi", avi, RiffSize("movi", Riff::List, Huge)},
        {"avi-huge-strf.avi", avi, RiffSize("strf", Riff::Chunk, Huge)},
        {"avi-huge-chunk.avi", avi, RiffSize("00db", Riff::Chunk, Huge)},
        {"avi-huge-idx1.avi", avi, RiffSize("idx1", Riff::Chunk, Huge)},
        {"avi2-swap-chunks.avi", avi2,
         Swap([](const QByteArray &b) { return RiffChunkAt(b, "00dc", 1); },
              [](const QByteArray &b) { return RiffChunkLength(b, RiffChunkAt(b, "00dc", 1)); },
              [](const QByteArray &b) { return RiffChunkAt(b, "01wb", 2); },
              [](const QByteArray &b) { return RiffChunkLength(b, RiffChunkAt(b, "01wb", 2)); })},
        {"avi-named.dv", avi, nullptr},
        // MPEG-2 video and MP2 audio in a program stream.
        {"mpg-cut-in-pack.mpg", mpg, CutAt(Bytes(10))},
        {"mpg-cut-in-middle.mpg", mpg, CutAt(Fraction(0.4))},
        {"mpg-flips.mpg", mpg, FlipBits(300, Bytes(0), 1 << 30, 4)},
        {"mpg-zero-start.mpg", mpg, Zero(Bytes(0), 65536)},
        {"mpg-swap-blocks.mpg", mpg, Swap(Bytes(0), Bytes(Block), Fraction(0.5), Bytes(Block))},
        // Raw DV, 625/50: 144000-byte frames of 12000-byte DIF sequences.
        {"dv-cut-in-header.dv", dv, CutAt(Bytes(300))},
        {"dv-cut-in-frame.dv", dv, CutAt(frame(DvFrameBytes625, 2.5))},
        {"dv-flips.dv", dv, FlipBits(400, Bytes(0), 1 << 30, 5)},
        {"dv-zero-first-sequence.dv", dv, Zero(Bytes(0), 12000)},
        {"dv-swap-blocks.dv", dv, Swap(Bytes(0), Bytes(Block), frame(DvFrameBytes625, 1), Bytes(Block))},
        {"dv-named.mpg", dv, nullptr},
        // Real camcorder DV: NTSC frames, and a file that turns from PAL to NTSC after 9 frames.
        {"sony-cut-in-frame.dv", sony, CutAt(frame(DvFrameBytes525, 1.5))},
        {"sony-flips-in-headers.dv", sony, FlipBits(60, Bytes(0), 480, 6)},
        {"spliced-cut-after-switch.dv", spliced, CutAt(frame(DvFrameBytes625, 9.01))},
    };
    return corpus;
}

// Writes each case's file into `folder`; its path by case name.
QString WriteCase(const Case &c, const QDir &folder)
{
    QByteArray bytes = ReadBytes(c.source);
    EXPECT_FALSE(bytes.isEmpty()) << c.source.toStdString();
    if (c.damage)
        c.damage(bytes);
    const QString path = folder.filePath(c.name);
    WriteBytes(path, bytes);
    return path;
}

// The grab job of every case: open, go one second in, grab, quit.
KestrinRun GrabJob(const QString &file, const QString &images, const QString &config, int timeoutMs)
{
    return RunKestrin(
        {"/o=" + file, "/savfold=" + images, "/root=G", "/n=1", "/an", "/StrPos=0:00:01:00", "/g", "/quit"}, config,
        timeoutMs);
}

// The source's picture as the program grabs it from the undamaged clip.
QImage Reference(const QString &clip, const QString &folder)
{
    const QString images = folder + "/images/";
    QDir().mkpath(images);
    const KestrinRun run = GrabJob(clip, images, folder + "/config", 30000);
    EXPECT_TRUE(run.Clean()) << clip.toStdString();
    const QImage image(images + "G_001.bmp");
    EXPECT_FALSE(image.isNull()) << clip.toStdString() << run.err.toStdString();
    return image;
}

// Whether every pixel of `image` has one colour: a renderer's empty picture, not a decoded frame
// of these clips, whose pictures are all patterns.
bool IsFlat(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (line[x] != *reinterpret_cast<const QRgb *>(rgb.constBits()))
                return false;
    }
    return true;
}

// Bounds: a grab ends within a few seconds (a whole file takes under one); a play runs its few
// seconds, then a terminate ends it as promptly.
constexpr int GrabBoundMs = 8000;
constexpr int PlayMs = 2000;
constexpr int EndAfterTerminateMs = 5000;

// What one case did: the grab job and the play beside it.
struct Outcome {
    KestrinRun grab;
    qint64 grabMs = 0;
    KestrinRun play;
    bool playedToTheEnd = false; // the play ended by itself before it was terminated
};

// Runs the grab job on `file` while a second program plays it, each with its own settings.
Outcome GrabAndPlay(const QString &file, const QString &images, const QString &configs)
{
    Outcome outcome;
    QProcess play;
    QElapsedTimer playing;
    playing.start();
    if (!StartKestrinWindow(play, {"/o=" + file, "+p"}, configs + "/play"))
        return outcome;
    QElapsedTimer grabbing;
    grabbing.start();
    outcome.grab = GrabJob(file, images, configs + "/grab", GrabBoundMs);
    outcome.grabMs = grabbing.elapsed();
    outcome.playedToTheEnd = play.waitForFinished(int(std::max<qint64>(PlayMs - playing.elapsed(), 1)));
    if (!outcome.playedToTheEnd)
        play.terminate();
    outcome.play = FinishKestrin(play, EndAfterTerminateMs);
    return outcome;
}

// Not by a signal, with exit code 0, or 1 when a step failed and said why; a run that was
// terminated may also have ended at the signal's deadline, with 128 + SIGTERM.
bool ExpectEndedCleanly(const KestrinRun &run, const char *what, bool terminated = false)
{
    EXPECT_EQ(run.status, QProcess::NormalExit) << what << " ended by a signal\n" << run.err.toStdString();
    EXPECT_TRUE(run.exitCode == 0 || (run.exitCode == 1 && run.err.contains("Cannot ")) ||
                (terminated && run.exitCode == 128 + SIGTERM))
        << what << " ended with " << run.exitCode << "\n"
        << run.err.toStdString();
    return run.status == QProcess::NormalExit;
}

// A whole image of the clip's size in `images`, not a blank one (a grab that found no picture
// saves nothing), or none and a message naming the file; nothing else, so nothing half-written
// stays behind.
void ExpectImageOrMessage(const KestrinRun &grab, const QString &images, const QString &file, const QImage &reference,
                          bool videoWhole)
{
    const QStringList left = QDir(images).entryList(QDir::Files);
    if (left.isEmpty()) {
        EXPECT_TRUE(grab.err.contains(file)) << "no image and no message naming the file\n"
                                             << grab.err.toStdString();
        return;
    }
    EXPECT_EQ(left, QStringList{"G_001.bmp"});
    QImageReader reader(images + "G_001.bmp");
    const QImage image = reader.read();
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), reference.size());
    EXPECT_FALSE(IsFlat(image)) << "a blank image: a grab that found no picture saved one";
    if (videoWhole)
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB888), reference.convertToFormat(QImage::Format_RGB888))
            << "not the picture the undamaged clip shows there";
}

} // namespace

// Each damaged file is grabbed (open, go one second in, grab, quit) and played for a few seconds
// at the same time, as two users' command lines would. The grab ends by itself in time and not by
// a signal, and leaves either a whole image of the clip's size, never a blank one, or none, a
// message naming the file and exit status 1; nothing half-written stays behind. The play is still running or
// has ended by itself, never by a signal, and a terminate ends it cleanly.
TEST(DamagedCorpus, EachFileIsGrabbedAndPlayedWithoutACrashOrAHang)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    std::map<QString, QImage> expected;
    for (const Case &c : Corpus()) {
        if (!expected.count(c.source))
            expected[c.source] = Reference(c.source, dir.filePath(QString("reference-%1").arg(expected.size())));
    }
    for (const Case &c : Corpus()) {
        SCOPED_TRACE(c.name);
        const QString file = WriteCase(c, folder);
        const QString images = dir.filePath(QString(c.name) + ".images/");
        ASSERT_TRUE(QDir().mkpath(images));
        const Outcome o = GrabAndPlay(file, images, dir.filePath(QString(c.name) + ".config"));

        if (!o.grab.finished) {
            ADD_FAILURE() << "the grab still ran after " << GrabBoundMs << " ms";
        } else if (ExpectEndedCleanly(o.grab, "the grab")) {
            ExpectImageOrMessage(o.grab, images, c.name, expected[c.source], c.videoWhole);
            EXPECT_EQ(o.grab.exitCode, QFileInfo::exists(images + "G_001.bmp") ? 0 : 1)
                << "a grab that saved nothing failed, and says so in its exit status";
        }
        if (!o.play.finished) {
            ADD_FAILURE() << "the play did not end within " << EndAfterTerminateMs << " ms of a terminate";
        } else {
            ExpectEndedCleanly(o.play, "the play", !o.playedToTheEnd);
        }

        const bool saved = QFileInfo::exists(images + "G_001.bmp");
        std::cout << c.name << ": grab " << o.grabMs << " ms, " << (saved ? "image" : "no image")
                  << (o.playedToTheEnd ? "; play ended by itself" : "") << "\n";
    }
}
