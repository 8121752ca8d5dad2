/*
 * Encodes pictures as BMP, JPEG or PNG bytes and writes them through AtomicFile. The BMP headers
 * are built by hand in little-endian order. JPEG goes through libjpeg into a memory buffer, with a
 * longjmp-based error exit; PNG goes through Qt's image writer. Write picks the encoder by format,
 * and turns an empty encoding or a failed file write into a message that carries the path and the
 * reason.
 */
#include "SnapshotWriter.h"

#include "output/PackedDib.h"
#include "platform/core/AtomicFile.h"

#include <QBuffer>
#include <QImageWriter>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace SnapshotWriter
{

namespace
{

constexpr int PngQuality = 70;

// Least significant byte first, the order in which BMP headers store their fields.
void PutLe16(QByteArray &b, uint16_t v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void PutLe32(QByteArray &b, uint32_t v)
{
    PutLe16(b, uint16_t(v & 0xFFFF));
    PutLe16(b, uint16_t(v >> 16));
}

// libjpeg reports fatal errors through error_exit, which must not return: jump back to the
// encoder's frame, which holds only plain C data.
struct JpegError {
    // This must stay the first member: JpegErrorExit casts the error manager's address back to the
    // whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

bool EncodeRgbRows(const QImage &rgb, int quality, unsigned char **buffer, unsigned long *size)
{
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // setjmp returns 0 when it is set, and 1 after a libjpeg error jumps back. The compressor is
    // then destroyed and the caller gets false.
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null *buffer, libjpeg allocates the output itself and stores its address and length
    // in buffer and size; the caller frees it.
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Forcing baseline keeps every quantisation value within 1 to 255.
    jpeg_set_quality(&cinfo, quality, TRUE); // baseline tables
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg wants non-const rows. RGB888 scanlines already hold the packed R, G, B bytes it
        // reads, and only width * 3 of them are read.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray EncodeBmp24(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (uint32_t(rgb.width()) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(rgb.height());
    // 54 is the 14-byte file header plus the 40-byte info header written below; the pixels follow
    // straight after.
    QByteArray b = BmpFileHeader(54 + pixelBytes, 54);
    b.reserve(int(54 + pixelBytes));
    PutLe32(b, 40);
    PutLe32(b, uint32_t(rgb.width()));
    PutLe32(b, uint32_t(rgb.height())); // bottom-up rows
    PutLe16(b, 1);
    PutLe16(b, 24);
    PutLe32(b, 0); // uncompressed
    PutLe32(b, pixelBytes);
    PutLe32(b, 2835); // 72 dots per inch
    PutLe32(b, 2835);
    PutLe32(b, 0);
    PutLe32(b, 0);
    QByteArray row(int(rowBytes), '\0');
    // Rows go from last to first because the positive height declares a bottom-up bitmap. The
    // padding bytes of row stay zero from its construction.
    for (int y = rgb.height() - 1; y >= 0; --y) {
        const uchar *src = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            row[x * 3] = char(src[x * 3 + 2]); // blue, green, red
            row[x * 3 + 1] = char(src[x * 3 + 1]);
            row[x * 3 + 2] = char(src[x * 3]);
        }
        b.append(row);
    }
    return b;
}

QByteArray EncodeJpeg(const QImage &image, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        return {};
    // libjpeg allocates this buffer. It is freed whether encoding succeeded or not, and freeing a
    // null pointer does nothing.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    const bool ok = EncodeRgbRows(rgb, quality, &buffer, &size);
    QByteArray bytes =
        ok ? QByteArray(reinterpret_cast<const char *>(buffer), qsizetype(size)) : QByteArray();
    std::free(buffer);
    return bytes;
}

QByteArray EncodePng(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Qt's quality 70 is zlib's level 2: half the time of the default level for 10 % more bytes,
    // which with libpng's row filters are still fewer than FFmpeg's PNG encoder writes.
    QImageWriter writer(&buffer, "png");
    writer.setQuality(PngQuality);
    // An empty array is how a failure shows to Write.
    if (rgb.isNull() || !buffer.open(QIODevice::WriteOnly) || !writer.write(rgb))
        return {};
    return bytes;
}

Result Write(const QImage &image, const QString &path, Format format, int quality)
{
    // Only the low byte counts: 300 gives 44, and 256 gives 0, which is sent as 1.
    const int lowByte = quality & 0xFF;
    const QByteArray bytes = format == Format::Jpeg ? EncodeJpeg(image, lowByte == 0 ? 1 : lowByte)
                             : format == Format::Png ? EncodePng(image)
                                                     : EncodeBmp24(image);
    // This reason is what the message carries when encoding gave no bytes; otherwise
    // AtomicFile::Write gets the chance to set it.
    QString reason = QStringLiteral("The picture cannot be encoded.");
    if (bytes.isEmpty() || !AtomicFile::Write(path, bytes, reason))
        return {false, QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason)};
    return {true, {}};
}

} // namespace SnapshotWriter
