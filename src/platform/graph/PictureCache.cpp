#include "PictureCache.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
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

} // namespace

PictureCache::~PictureCache()
{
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
    const size_t bytes = BufferBytes(frame);
    std::lock_guard lock(mutex_);
    const size_t room = RoomFor(bytes);
    if (bytes == 0 || bytes > room || (!growth_ && bytes_ + bytes <= room))
        return;
    AVFrame *kept = av_frame_clone(&frame);
    if (!kept)
        return;
    if (const auto old = entries_.find(mediaTime); old != entries_.end())
        Erase(old);
    entries_.emplace(mediaTime, Entry{kept, firstFrom, bytes, ++puts_});
    bytes_ += bytes;
    lastPictureBytes_ = bytes;
    FitBudget();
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
    ++generation_;
}

void PictureCache::Adopt(PictureCache &other)
{
    if (&other == this)
        return;
    std::scoped_lock lock(mutex_, other.mutex_);
    std::vector<std::map<REFERENCE_TIME, Entry>::node_type> taken;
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
        lastPictureBytes_ = node.mapped().bytes;
        entries_.insert(std::move(node));
    }
    FitBudget();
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

size_t PictureCache::Count() const
{
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Under the mutex.
void PictureCache::Erase(std::map<REFERENCE_TIME, Entry>::iterator at)
{
    bytes_ -= at->second.bytes;
    av_frame_free(&at->second.frame);
    entries_.erase(at);
}

// Under the mutex: the picture Find(mediaTime) finds, or end().
std::map<REFERENCE_TIME, PictureCache::Entry>::const_iterator PictureCache::FirstFrom(REFERENCE_TIME mediaTime) const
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
    while (bytes_ > RoomFor(lastPictureBytes_)) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.order < oldest->second.order)
                oldest = it;
        Erase(oldest);
    }
}
