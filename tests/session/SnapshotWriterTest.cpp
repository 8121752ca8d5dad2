/*
 * Writes small patterned pictures through SnapshotWriter::Write in each format and reads the files
 * back. BMP and PNG are checked by their header bytes and by a decode that must match the picture
 * pixel for pixel. JPEG is checked by libjpeg's header parse for size, components, baseline mode
 * and the DC quantisation step. Two more cases check that a missing folder gives the create-file
 * message followed by the system's reason, and that a failed encode leaves the existing file whole
 * with no extra file beside it.
 */
#include "session/SnapshotWriter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{

// Red and green ramps with a diagonal blue ramp, so a decode that swapped channels, flipped rows
// or shifted pixels would not compare equal.
QImage Pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 256));
    return image;
}

// The first entry of the luminance quantisation table, and the image size, read back with libjpeg.
struct JpegFacts {
    int width = 0, height = 0, components = 0, firstQuant = 0;
    bool progressive = true;
};

// Reads only the header: libjpeg fills quant_tbl_ptrs from the file's quantisation tables at that
// point, so no pixels are decoded.
JpegFacts ReadJpeg(const QByteArray &bytes)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    JpegFacts f{int(cinfo.image_width), int(cinfo.image_height), cinfo.num_components,
                cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0,
                bool(cinfo.progressive_mode)};
    jpeg_destroy_decompress(&cinfo);
    return f;
}

} // namespace

TEST(SnapshotWriter, BmpIs24BitUncompressedAndDecodesToThePicture)
{
    const QImage picture = Pattern(5, 3); // 15-byte rows padded to 16
    QTemporaryDir dir;
    const QString path = dir.filePath("T_001.bmp");
    ASSERT_TRUE(SnapshotWriter::Write(picture, path, SnapshotWriter::Format::Bmp, 50).ok);
    const QByteArray bytes = ReadBytes(path);
    // 54 bytes of file and info header, then three rows of 5 × 3 = 15 bytes each, padded to 16 for
    // 4-byte row alignment.
    ASSERT_EQ(bytes.size(), 54 + 16 * 3);
    EXPECT_TRUE(bytes.startsWith("BM"));
    // Offset 28 holds the bits per pixel and offset 30 the low byte of the compression field,
    // where 0 means uncompressed.
    EXPECT_EQ(uint8_t(bytes[28]), 24);
    EXPECT_EQ(uint8_t(bytes[30]), 0);
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
}

// PNG keeps every pixel: 8-bit RGB without alpha, whatever quality the JPEG setting holds.
TEST(SnapshotWriter, PngIs24BitRgbAndDecodesToThePictureExactly)
{
    const QImage picture = Pattern(67, 31);
    QTemporaryDir dir;
    const QString path = dir.filePath("T_001.png");
    ASSERT_TRUE(SnapshotWriter::Write(picture, path, SnapshotWriter::Format::Png, 10).ok);
    const QByteArray bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 26);
    EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1A\n"));
    // The chunk name follows the 8-byte signature and the 4-byte chunk length; width and height
    // fill offsets 16 to 23, so bit depth and colour type sit at 24 and 25.
    EXPECT_EQ(bytes.mid(12, 4), "IHDR");
    EXPECT_EQ(uint8_t(bytes[24]), 8) << "bits per sample";
    EXPECT_EQ(uint8_t(bytes[25]), 2) << "colour type RGB";
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), picture);
}

TEST(SnapshotWriter, JpegIsBaselineWithTheQualityAskedForByItsLowByte)
{
    const QImage picture = Pattern(64, 48);
    // Luminance DC step of the standard table (16) scaled for the quality.
    const std::pair<int, int> cases[] = {{50, 16}, {90, 3}, {100, 1}, {10, 80}, {256 + 50, 16}, {0, 255}};
    // Only the low byte of the quality counts, so 256 + 50 gives the same step as 50. Quality 10
    // scales the standard step of 16 by 5 to 80, and quality 0 gives a step held at the baseline
    // ceiling of 255.
    for (const auto &[quality, dcStep] : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("T.jpg");
        ASSERT_TRUE(SnapshotWriter::Write(picture, path, SnapshotWriter::Format::Jpeg, quality).ok);
        const JpegFacts facts = ReadJpeg(ReadBytes(path));
        EXPECT_EQ(facts.width, 64);
        EXPECT_EQ(facts.height, 48);
        EXPECT_EQ(facts.components, 3);
        EXPECT_FALSE(facts.progressive);
        EXPECT_EQ(facts.firstQuant, dcStep) << "quality " << quality;
    }
}

TEST(SnapshotWriter, AFolderThatDoesNotExistGivesTheMessageAndWritesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("missing/T_001.jpg");
    const auto result = SnapshotWriter::Write(Pattern(8, 8), path, SnapshotWriter::Format::Jpeg, 75);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QString("Cannot create file \"%1\". ").arg(path)))
        << result.error.toStdString();
    EXPECT_GT(result.error.size(), QString("Cannot create file \"%1\". ").arg(path).size())
        << "the system's reason follows";
    EXPECT_FALSE(QFile::exists(path));
}

TEST(SnapshotWriter, AFailedWriteLeavesTheExistingFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("T_001.bmp");
    ASSERT_TRUE(SnapshotWriter::Write(Pattern(8, 8), path, SnapshotWriter::Format::Bmp, 0).ok);
    const QByteArray before = ReadBytes(path);
    // A null picture cannot be encoded: the old file must survive untouched.
    EXPECT_FALSE(SnapshotWriter::Write(QImage(), path, SnapshotWriter::Format::Jpeg, 75).ok);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"T_001.bmp"}) << "no temporary file left";
}
