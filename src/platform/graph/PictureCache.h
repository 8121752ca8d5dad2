#pragma once

#include "MediaType.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

struct AVFrame;

// Decoded pictures kept, copied as the codec gave them, so that a step back to one of them needs
// no decoding from the key frame again. Pictures are keyed by media time (segment start + their
// time); each also records from which media time on it is known to be the first picture: no
// picture lies between that time and its own, so asking for any time in that span finds it. The
// bytes of the pictures kept stay within a budget; the pictures kept first go first.
//
// A picture kept becomes a copy in memory of the cache's own: a codec gives its pictures from a
// pool that keeps every picture's memory as long as any of them is held, so holding the codec's
// would grow its pool for good, beyond the budget, and outlast the codec. A thread of the cache's
// (started by the first put, at the putting thread's priority) copies each picture put while the
// codec goes on; meanwhile the picture holds the codec's memory and is found as it is. At most one
// picture waits to be copied: a put waits for the one before.
// Memory touched for the first time costs more than copying a picture; where that matters, growth
// can be refused: a picture is then kept only in place of the oldest, copied into the oldest's
// memory when it fits.
//
// Threads: the decoder's streaming thread puts pictures; the UI thread finds them, sets the
// budget and clears; the copying thread copies them. Every call takes the cache's mutex.
class PictureCache
{
  public:
    static constexpr size_t DefaultBudgetBytes = size_t(256) << 20;

    PictureCache() = default;
    ~PictureCache();
    PictureCache(const PictureCache &) = delete;
    PictureCache &operator=(const PictureCache &) = delete;

    // 0 keeps nothing. A smaller budget lets go of pictures at once. `reservedPictures` more
    // pictures of the size of those kept are set aside in it (pictures a codec has in flight).
    void SetBudget(size_t bytes, int reservedPictures = 0);
    size_t Budget() const;
    // The bytes left for pictures of `pictureBytes` each, once the reserved ones are set aside.
    size_t Room(size_t pictureBytes) const;
    // Whether Put may add to the memory the pictures take (on at first).
    void AllowGrowth(bool allow);
    // Keeps a copy of `frame`, the first picture from `firstFrom` to `mediaTime` (firstFrom ==
    // mediaTime when nothing is known of the pictures before it).
    void Put(REFERENCE_TIME mediaTime, REFERENCE_TIME firstFrom, const AVFrame &frame);
    // The first picture from `mediaTime` on, when the cache knows it is the first: `out` gets a
    // new reference to it and `pictureTime` its media time.
    bool Find(REFERENCE_TIME mediaTime, AVFrame &out, REFERENCE_TIME &pictureTime) const;
    // Whether Find(mediaTime) would find a picture.
    bool Holds(REFERENCE_TIME mediaTime) const;
    // Lets go of the pictures before `mediaTime`.
    void DropBefore(REFERENCE_TIME mediaTime);
    void Clear();
    // Takes over every picture `other` keeps, as if put here in the order they were put there
    // (after those kept here), then lets the oldest go until all fit the budget.
    void Adopt(PictureCache &other);
    // Counts the calls to Clear(): pictures decoded for a generation that is gone are stale.
    uint64_t Generation() const;

    size_t Bytes() const;
    size_t Count() const;
    // The memory of the last picture kept; 0 before the first.
    size_t LastPictureBytes() const;
    // Until every picture kept is a copy of its own.
    void WaitForCopies() const;

  private:
    struct Entry {
        AVFrame *frame;
        REFERENCE_TIME firstFrom;
        size_t bytes;
        uint64_t order; // when it was put, to let the oldest go first
        bool copied;    // else the codec's picture
    };
    using Entries = std::map<REFERENCE_TIME, Entry>;

    void Erase(Entries::iterator at);
    Entries::iterator Oldest();
    bool Full() const;
    Entries::const_iterator FirstFrom(REFERENCE_TIME mediaTime) const;
    size_t RoomFor(size_t pictureBytes) const;
    void FitBudget();
    bool Uncopied() const;
    void CopyingMain();
    AVFrame *MemoryFor(const AVFrame &frame);
    void CopyInto(REFERENCE_TIME mediaTime, const AVFrame &source, AVFrame *&memory);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_; // a picture was put or copied, or the cache cleared
    Entries entries_;
    AVFrame *spare_ = nullptr; // the memory of the oldest picture let go, for the next copy
    size_t budget_ = DefaultBudgetBytes;
    int reservedPictures_ = 0;
    size_t bytes_ = 0;
    size_t lastPictureBytes_ = 0;
    uint64_t puts_ = 0;
    uint64_t generation_ = 0;
    bool growth_ = true;
    bool ending_ = false;
    std::thread copying_; // joined before the members it uses go
};
