// Feeds arbitrary bytes to the DV pack readers as the sample of one frame.
#include "FuzzCheck.h"
#include "media/DvPacks.h"

#include <cstdint>

namespace
{

// Hours 0xFF when the time code pack is missing; BCD hours (below 0x80) otherwise.
void CheckTimecode(const std::array<uint8_t, 4> &timecode)
{
    FuzzCheck(timecode[0] == 0xFF || timecode[0] < 0x80, "time code hours are BCD or missing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    for (int s = -1; s <= 12; ++s) {
        CheckTimecode(DvTimecode(data, size, s));
        DvRecordingDate(data, size, s);
    }
    CheckTimecode(FirstDvTimecode(data, size));
    const TDvRecDate date = FirstDvRecordingDate(data, size);
    FuzzCheck(date.Year == -1 || date.Year >= 1900, "a recording year is read or -1");
    const int system = DvSystem(data, size);
    FuzzCheck(system >= 0 && system <= 2, "system is 625/50, 525/60 or undetermined");
    const int rate = DvAudioSampleRate(data, size);
    FuzzCheck(rate == 48000 || rate == 44100 || rate == 32000 || rate == 0 || rate == -1,
              "audio sample rate is a DV rate, 0 or -1");
    const int bits = DvAudioBits(data, size);
    FuzzCheck(bits == 16 || bits == 12 || bits == 0 || bits == -1, "audio bits are 16, 12, 0 or -1");
    DvIsWide(data, size);
    return 0;
}
