#include "PictureCache.h"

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

void PictureCache::SetBudget(size_t bytes)
{
    std::lock_guard lock(mutex_);
    budget_ = bytes;
    FitBudget();
}

size_t PictureCache::Budget() const
{
    std::lock_guard lock(mutex_);
    return budget_;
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
    if (bytes == 0 || bytes > budget_ || (!growth_ && bytes_ + bytes <= budget_))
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
    const auto found = entries_.lower_bound(mediaTime);
    if (found == entries_.end() || found->second.firstFrom > mediaTime)
        return false;
    if (av_frame_ref(&out, found->second.frame) < 0)
        return false;
    pictureTime = found->first;
    return true;
}

void PictureCache::Clear()
{
    std::lock_guard lock(mutex_);
    while (!entries_.empty())
        Erase(entries_.begin());
}

int64_t PictureCache::Capacity() const
{
    std::lock_guard lock(mutex_);
    return lastPictureBytes_ ? int64_t(budget_ / lastPictureBytes_) : 0;
}

size_t PictureCache::Bytes() const
{
    std::lock_guard lock(mutex_);
    return bytes_;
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

// Under the mutex: the pictures kept first go until the rest fit.
void PictureCache::FitBudget()
{
    while (bytes_ > budget_) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->second.order < oldest->second.order)
                oldest = it;
        Erase(oldest);
    }
}
