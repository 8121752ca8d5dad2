// Feeds arbitrary bytes to the MPEG-2 sequence header readers as the start of a sample.
#include "FuzzCheck.h"
#include "media/Mpeg2Header.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!MpegHeaderValid(data, size))
        return 0;
    FuzzCheck(size >= 8, "a valid header has its eight bytes");
    const int width = MpegWidth(data);
    const int height = MpegHeight(data);
    FuzzCheck(width >= 0 && width < 4096 && height >= 0 && height < 4096, "sizes are 12-bit fields");
    const int aspect = MpegAspect(data);
    FuzzCheck(aspect >= 0 && aspect <= 2, "aspect is 4:3, 16:9 or another");
    const double rate = MpegFrameRate(data);
    FuzzCheck(std::isfinite(rate) && rate >= 0 && rate <= 60, "frame rate is a table entry or 0");
    return 0;
}
