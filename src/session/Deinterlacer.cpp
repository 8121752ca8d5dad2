/*
 * Removes combing from a grabbed frame in three passes over the odd rows, each pass reading what
 * the one before it wrote. DetectCombing marks pixels that stand out from the rows above and
 * below, KeepCombedRuns keeps only the marks that have a marked left or right neighbour, and
 * Interpolate rewrites the kept pixels in a copy of the input. Both masks are members resized to
 * width x height for each frame, and only their odd rows are written or read.
 */
#include "Deinterlacer.h"

namespace
{

bool Is32Bit(const QImage &image)
{
    return image.depth() == 32;
}

// Signed product of how far the middle value stands out from its two neighbours.
inline int StandOut(int above, int middle, int below)
{
    // Positive when the middle value lies above both neighbours or below both, negative when it
    // lies between them: (100, 200, 100) gives 10000, and (100, 150, 200) gives -2500.
    return (above - middle) * (below - middle);
}

} // namespace

QImage TDeinterlacer::Deinterlace(const QImage &input)
{
    QImage output = input.copy();
    // A frame under three rows has no odd row with a row above and below it, so it comes back as
    // an unchanged copy, as non-32-bit frames do.
    if (!Is32Bit(input) || input.height() < 3)
        return output;
    const size_t cells = size_t(input.width()) * size_t(input.height());
    combMask_.resize(cells);
    keepMask_.resize(cells);
    DetectCombing(input);
    KeepCombedRuns(input.width(), input.height());
    Interpolate(input, output);
    return output;
}

void TDeinterlacer::DetectCombing(const QImage &input)
{
    const int w = input.width();
    for (int y = 1; y < input.height() - 1; y += 2) {
        const uint8_t *a = input.constScanLine(y - 1);
        const uint8_t *c = input.constScanLine(y);
        const uint8_t *b = input.constScanLine(y + 1);
        uint8_t *mask = combMask_.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            const int i = x * 4; // blue, green, red
            // Red is weighted 3, green 6 and blue 1: a green spike of 100 on its own gives 6 x
            // 10000 = 60000, well over the threshold, while values lying between their neighbours
            // on every channel give a negative sum and no mark.
            const int d = 3 * StandOut(a[i + 2], c[i + 2], b[i + 2]) +
                          6 * StandOut(a[i + 1], c[i + 1], b[i + 1]) + StandOut(a[i], c[i], b[i]);
            mask[x] = d > 2000 ? 1 : 0;
        }
    }
}

void TDeinterlacer::KeepCombedRuns(int width, int height)
{
    for (int y = 1; y < height - 1; y += 2) {
        const uint8_t *comb = combMask_.data() + size_t(y) * size_t(width);
        uint8_t *keep = keepMask_.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // A pixel at either end of a row has only one neighbour to check, and an isolated mark
            // anywhere is dropped.
            const bool left = x > 0 && comb[x - 1];
            const bool right = x + 1 < width && comb[x + 1];
            keep[x] = comb[x] && (left || right) ? 1 : 0;
        }
    }
}

void TDeinterlacer::Interpolate(const QImage &input, QImage &output) const
{
    const int w = input.width();
    for (int y = 1; y < input.height() - 1; y += 2) {
        const uint8_t *above = input.constScanLine(y - 1);
        const uint8_t *below = input.constScanLine(y + 1);
        uint8_t *row = output.scanLine(y);
        const uint8_t *keep = keepMask_.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            if (!keep[x])
                continue;
            for (int ch = 0; ch < 3; ++ch)
                row[x * 4 + ch] = uint8_t((above[x * 4 + ch] + below[x * 4 + ch]) / 2);
        }
    }
}
