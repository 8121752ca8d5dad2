#include "PictureCache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <sys/mman.h>

#include <climits>
#include <cstdint>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

namespace
{

// The memory the picture's buffers hold.
size_t BufferBytes(const AVFrame &frame)
{
    size_t bytes = 0;
    for (const AVBufferRef *buffer : frame.buf)
        if (buffer)
            bytes += buffer->size;
    for (int i = 0; i < frame.nb_extended_buf; ++i)
        bytes += frame.extended_buf[i]->size;
    return bytes;
}

size_t AlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

// New memory for a picture like `like`, mapped for it alone: let go, it goes back to the system at
// once, whichever thread lets it go. From the heap, it would be kept for reuse by the thread that
// took it (the program keeps freed picture memory), where another thread's decoder cannot have it.
// Paletted and hardware formats take the heap's.
AVFrame *MappedPicture(const AVFrame &like)
{
    constexpr size_t Alignment = 64;
    AVFrame *frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    frame->format = like.format;
    frame->width = like.width;
    frame->height = like.height;
    const auto format = AVPixelFormat(like.format);
    const AVPixFmtDescriptor *descriptor = av_pix_fmt_desc_get(format);
    if (!descriptor || (descriptor->flags & (AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL))) {
        if (av_frame_get_buffer(frame, 0) < 0)
            av_frame_free(&frame);
        return frame;
    }
    size_t sizes[4] = {};
    ptrdiff_t linesizes[4] = {};
    bool laidOut = av_image_fill_linesizes(frame->linesize, format, like.width) >= 0;
    for (int i = 0; i < 4; ++i)
        linesizes[i] = frame->linesize[i] = int(AlignUp(size_t(std::max(frame->linesize[i], 0)), Alignment));
    laidOut = laidOut && av_image_fill_plane_sizes(sizes, format, like.height, linesizes) >= 0;
    size_t offsets[4] = {}, total = 0;
    for (int i = 0; i < 4; ++i) {
        offsets[i] = total;
        total = AlignUp(total + sizes[i], Alignment);
    }
    void *mapped = laidOut && total > 0 && total <= size_t(INT_MAX)
                       ? mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                       : MAP_FAILED;
    if (mapped != MAP_FAILED)
        frame->buf[0] = av_buffer_create(
            static_cast<uint8_t *>(mapped), int(total),
            [](void *length, uint8_t *data) { munmap(data, reinterpret_cast<uintptr_t>(length)); },
            reinterpret_cast<void *>(uintptr_t(total)), 0);
    if (!frame->buf[0]) {
        if (mapped != MAP_FAILED)
            munmap(mapped, total);
        av_frame_free(&frame);
        return nullptr;
    }
    for (int i = 0; i < 4; ++i)
        frame->data[i] = sizes[i] ? frame->buf[0]->data + offsets[i] : nullptr;
    return frame;
}

} // namespace

PictureCache::~PictureCache()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (copying_.joinable())
        copying_.join();
    Clear();
}

void PictureCache::SetBudget(size_t bytes, int reservedPictures)
{
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    reservedPictures_ = std::max(reservedPictures, 0);
    FitBudget();
}

size_t PictureCache::Budget() const
{
    std::lock_guard lock(mutex_);
    return budget_;
}

size_t PictureCache::Room(size_t pictureBytes) const
{
    std::lock_guard lock(mutex_);
    return RoomFor(pictureBytes);
}

void PictureCache::AllowGrowth(bool allow)
{
    std::lock_guard lock(mutex_);
    growth_ = allow;
}

void PictureCache::Put(REFERENCE_TIME mediaTime, REFERENCE_TIME firstFrom, const AVFrame &frame)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !Uncopied(); });
    const size_t bytes = BufferBytes(frame);
    if (bytes == 0 || bytes > RoomFor(bytes) || (!growth_ && !Full()))
        return;
    AVFrame *kept = av_frame_clone(&frame);
    if (!kept)
        return;
    if (const auto old = entries_.find(mediaTime); old != entries_.end())
        Erase(old);
    entries_.emplace(mediaTime, Entry{kept, firstFrom, bytes, ++puts_, false});
    // Started by the first put, so at the putting thread's priority.
    if (!copying_.joinable())
        copying_ = std::thread([this] { CopyingMain(); });
    bytes_ += bytes;
    FitBudget();
    changed_.notify_all();
}

bool PictureCache::Find(REFERENCE_TIME mediaTime, AVFrame &out, REFERENCE_TIME &pictureTime) const
{
    std::lock_guard lock(mutex_);
    const auto found = FirstFrom(mediaTime);
    if (found == entries_.end() || av_frame_ref(&out, found->second.frame) < 0)
        return false;
    pictureTime = found->first;
    return true;
}

bool PictureCache::Holds(REFERENCE_TIME mediaTime) const
{
    std::lock_guard lock(mutex_);
    return FirstFrom(mediaTime) != entries_.end();
}

void PictureCache::DropBefore(REFERENCE_TIME mediaTime)
{
    std::lock_guard lock(mutex_);
    while (!entries_.empty() && entries_.begin()->first < mediaTime)
        Erase(entries_.begin());
}

void PictureCache::Clear()
{
    std::lock_guard lock(mutex_);
    while (!entries_.empty())
        Erase(entries_.begin());
    av_frame_free(&spare_);
    ++generation_;
    changed_.notify_all();
}

void PictureCache::Adopt(PictureCache &other)
{
    if (&other == this)
        return;
    std::scoped_lock lock(mutex_, other.mutex_);
    std::vector<Entries::node_type> taken;
    while (!other.entries_.empty())
        taken.push_back(other.entries_.extract(other.entries_.begin()));
    other.bytes_ = 0;
    std::sort(taken.begin(), taken.end(),
              [](const auto &a, const auto &b) { return a.mapped().order < b.mapped().order; });
    for (auto &node : taken) {
        if (const auto old = entries_.find(node.key()); old != entries_.end())
            Erase(old);
        node.mapped().order = ++puts_;
        bytes_ += node.mapped().bytes;
        if (node.mapped().copied)
            lastPictureBytes_ = node.mapped().bytes;
        entries_.insert(std::move(node));
    }
    FitBudget();
    changed_.notify_all();
}

uint64_t PictureCache::Generation() const
{
    std::lock_guard lock(mutex_);
    return generation_;
}

size_t PictureCache::Bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
}

size_t PictureCache::LastPictureBytes() const
{
    std::lock_guard lock(mutex_);
    return lastPictureBytes_;
}

void PictureCache::WaitForCopies() const
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !Uncopied(); });
}

size_t PictureCache::Count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Under the mutex. A copy nothing else holds is kept as the spare for the next copy.
void PictureCache::Erase(Entries::iterator at)
{
    bytes_ -= at->second.bytes;
    if (at->second.copied && av_frame_is_writable(at->second.frame)) {
        av_frame_free(&spare_);
        spare_ = at->second.frame;
    } else {
        av_frame_free(&at->second.frame);
    }
    entries_.erase(at);
}

// Under the mutex: the picture Find(mediaTime) finds, or end().
PictureCache::Entries::const_iterator PictureCache::FirstFrom(REFERENCE_TIME mediaTime) const
{
    const auto found = entries_.lower_bound(mediaTime);
    return found != entries_.end() && found->second.firstFrom <= mediaTime ? found : entries_.end();
}

// Under the mutex.
size_t PictureCache::RoomFor(size_t pictureBytes) const
{
    const size_t reserved = size_t(reservedPictures_) * pictureBytes;
    return budget_ > reserved ? budget_ - reserved : 0;
}

// Under the mutex: the pictures kept first go until the rest fit.
void PictureCache::FitBudget()
{
    while (bytes_ > RoomFor(lastPictureBytes_))
        Erase(Oldest());
}

// Under the mutex, with a picture kept.
PictureCache::Entries::iterator PictureCache::Oldest()
{
    auto oldest = entries_.begin();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->second.order < oldest->second.order)
            oldest = it;
    return oldest;
}

// Under the mutex: whether another picture of the last one's size would not fit.
bool PictureCache::Full() const
{
    return lastPictureBytes_ && bytes_ + lastPictureBytes_ > RoomFor(lastPictureBytes_);
}

// Under the mutex: whether a picture waits to be copied.
bool PictureCache::Uncopied() const
{
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const auto &entry) { return !entry.second.copied; });
}

// The copying thread: copies each picture put into memory of the cache's own, outside the mutex,
// so that finding pictures never waits for a copy.
void PictureCache::CopyingMain()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || Uncopied(); });
        if (ending_)
            return;
        const auto entry =
            std::find_if(entries_.begin(), entries_.end(), [](const auto &e) { return !e.second.copied; });
        const REFERENCE_TIME mediaTime = entry->first;
        AVFrame *source = av_frame_clone(entry->second.frame);
        if (!source) {
            Erase(entry);
            continue;
        }
        AVFrame *memory = MemoryFor(*source);
        lock.unlock();
        if (memory && (av_frame_copy(memory, source) < 0 || av_frame_copy_props(memory, source) < 0))
            av_frame_free(&memory);
        lock.lock();
        CopyInto(mediaTime, *source, memory);
        av_frame_free(&memory);
        av_frame_free(&source);
        changed_.notify_all();
    }
}

// Under the mutex: memory to copy `frame` into. The spare, when it is of the same format and size,
// with only its pixels' memory of use; otherwise new memory.
AVFrame *PictureCache::MemoryFor(const AVFrame &frame)
{
    AVFrame *memory = spare_;
    spare_ = nullptr;
    if (memory && memory->format == frame.format && memory->width == frame.width &&
        memory->height == frame.height) {
        while (memory->nb_side_data > 0)
            av_frame_remove_side_data(memory, memory->side_data[0]->type);
        av_dict_free(&memory->metadata);
        return memory;
    }
    av_frame_free(&memory);
    return MappedPicture(frame);
}

// Under the mutex: the picture kept at `mediaTime`, when it is still `source`, becomes the copy
// in `memory` (taken); with no copy (out of memory) it is let go rather than hold the codec's.
void PictureCache::CopyInto(REFERENCE_TIME mediaTime, const AVFrame &source, AVFrame *&memory)
{
    const auto entry = entries_.find(mediaTime);
    if (entry == entries_.end() || entry->second.copied || entry->second.frame->data[0] != source.data[0])
        return; // let go or replaced meanwhile
    if (!memory) {
        Erase(entry);
        return;
    }
    Entry &kept = entry->second;
    av_frame_free(&kept.frame);
    kept.frame = std::exchange(memory, nullptr);
    bytes_ -= kept.bytes;
    kept.bytes = BufferBytes(*kept.frame);
    bytes_ += kept.bytes;
    kept.copied = true;
    lastPictureBytes_ = kept.bytes;
    FitBudget();
}
