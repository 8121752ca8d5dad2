#include "DvFrameMap.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace
{

constexpr int64_t FrameBytes625 = 144'000;
constexpr int64_t FrameBytes525 = 120'000;
constexpr int UniformProbes = 32;

// The first three bytes of a frame's header block (section type 0, sequence 0, block 0) and the
// system flag of its fourth byte; 0 when `offset` does not start a frame.
int64_t FrameSizeAt(std::FILE *file, int64_t offset)
{
    std::array<uint8_t, 4> header{};
    if (std::fseek(file, long(offset), SEEK_SET) != 0 || std::fread(header.data(), 1, 4, file) != 4)
        return 0;
    if ((header[0] & 0xE0) != 0 || (header[1] & 0xF0) != 0 || header[2] != 0)
        return 0;
    return header[3] & 0x80 ? FrameBytes625 : FrameBytes525;
}

} // namespace

DvFrameMap DvFrameMap::Read(const std::string &path)
{
    DvFrameMap map;
    const std::unique_ptr<std::FILE, int (*)(std::FILE *)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return map;
    const int64_t fileBytes = std::ftell(file.get());
    const int64_t first = FrameSizeAt(file.get(), 0);
    if (first == 0)
        return map;
    map.fileBytes_ = fileBytes;
    map.frameHns_ = first == FrameBytes625 ? 400'000 : 333'667;
    // Probing a few evenly spread frames finds a switch of system in all but freak files; a
    // file that passes is taken as frames of one size, a trailing partial frame included.
    const int64_t count = (fileBytes + first - 1) / first;
    bool uniform = true;
    for (int probe = 1; probe <= UniformProbes && uniform; ++probe)
        uniform = FrameSizeAt(file.get(), (count - 1) * probe / UniformProbes * first) == first;
    if (uniform) {
        map.uniformSize_ = first;
        map.uniformCount_ = count;
        return map;
    }
    for (int64_t at = 0, size; at < fileBytes && (size = FrameSizeAt(file.get(), at)) != 0; at += size) {
        map.starts_.push_back(at);
        map.lastWholeSize_ = size;
    }
    return map;
}

int64_t DvFrameMap::Count() const
{
    return uniformSize_ ? uniformCount_ : int64_t(starts_.size());
}

int64_t DvFrameMap::Offset(int64_t frame) const
{
    return uniformSize_ ? frame * uniformSize_ : starts_[size_t(frame)];
}

int64_t DvFrameMap::Size(int64_t frame) const
{
    const int64_t end = frame + 1 < Count() ? Offset(frame + 1) : fileBytes_;
    return std::min(end - Offset(frame), FrameBytes625);
}

int64_t DvFrameMap::WholeSize(int64_t frame) const
{
    if (uniformSize_)
        return uniformSize_;
    return frame + 1 < Count() ? Offset(frame + 1) - Offset(frame) : lastWholeSize_;
}

int64_t DvFrameMap::FrameAt(REFERENCE_TIME time) const
{
    return Empty() ? 0 : std::clamp<int64_t>(time / frameHns_, 0, Count() - 1);
}

REFERENCE_TIME DvFrameMap::TimeAt(int64_t offset) const
{
    if (uniformSize_)
        return offset / uniformSize_ * frameHns_;
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return std::max<int64_t>(0, after - starts_.begin() - 1) * frameHns_;
}
