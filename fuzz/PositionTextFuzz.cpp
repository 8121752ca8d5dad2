// Feeds arbitrary text to the position parser, as typed in the position field, under the frame
// durations of the common systems and the millisecond count.
#include "FuzzCheck.h"
#include "media/PositionText.h"

#include <QString>

#include <cstdint>

namespace
{

// A million hours: past any video, so the navigation clamps such a position anyway; near the
// largest position the carry of typed frames can give a text whose hours lie past what a text
// may hold.
constexpr int64_t MillionHours = int64_t(1'000'000) * 3600 * 10'000'000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const int64_t frameDuration : {int64_t(0), int64_t(400000), int64_t(333667), int64_t(166833)}) {
        const int64_t position = ParsePositionText(text, frameDuration);
        // A position before the start is the navigation's to clamp; it has no text of its own.
        if (position < 0)
            continue;
        const QString shown = PositionText(position, frameDuration);
        const int64_t again = ParsePositionText(shown, frameDuration);
        // The text of a parsed position reads back as the same position once on a frame boundary.
        FuzzCheck(position > MillionHours || PositionText(again, frameDuration) == shown,
                  "a position's text reads back as itself");
    }
    return 0;
}
