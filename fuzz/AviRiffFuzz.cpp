// Feeds arbitrary bytes to the AVI structure reader as a whole file.
#include "FuzzCheck.h"
#include "platform/graph/AviRiffParser.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AviRiffParser parser;
    // The reader through which the parser pulls bytes. It refuses any range that reaches past the
    // input. Testing offset first keeps size - offset from wrapping: with size 100, offset 90 and
    // length 20, 20 > 10, so the read is refused.
    const auto reader = [data, size](std::uint64_t offset, std::uint32_t length, std::uint8_t *out) {
        if (offset > size || length > size - offset)
            return false;
        if (length > 0)
            std::memcpy(out, data + offset, length);
        return true;
    };
    // An input the parser refuses ends here; only a file it opened has to keep the promises
    // checked below.
    if (!parser.Open(size, reader))
        return 0;
    FuzzCheck(!parser.Streams().empty(), "an opened file has a stream header");
    std::vector<std::uint8_t> bytes;
    for (const AviRiffParser::Stream &stream : parser.Streams())
        for (const AviRiffParser::Chunk &chunk : stream.chunks) {
            FuzzCheck(chunk.offset <= size && chunk.size <= size - chunk.offset,
                      "every chunk lies whole inside the file");
            FuzzCheck(parser.ReadChunk(chunk, bytes) && bytes.size() == chunk.size, "every chunk reads whole");
        }
    return 0;
}
