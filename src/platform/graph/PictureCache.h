#pragma once

#include "MediaType.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

struct AVFrame;

// Decoded pictures kept, as the codec gave them, so that a step back to one of them needs no
// decoding from the key frame again. Pictures are keyed by media time (segment start + their
// time); each also records from which media time on it is known to be the first picture: no
// picture lies between that time and its own, so asking for any time in that span finds it. The
// bytes of the pictures kept stay within a budget; the pictures kept first go first.
//
// A picture kept holds the codec's memory, so the codec takes new memory for the next pictures,
// and memory touched for the first time costs more than decoding a picture. Where that matters,
// growth can be refused: a picture is then kept only in place of the oldest, whose memory goes
// back to the codec for the next picture.
//
// Threads: the decoder's streaming thread puts pictures; the UI thread finds them, sets the
// budget and clears. Every call takes the cache's mutex: the two threads share the pictures.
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
    // Keeps a new reference to `frame`, the first picture from `firstFrom` to `mediaTime`
    // (firstFrom == mediaTime when nothing is known of the pictures before it).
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
    // The memory of the last picture put; 0 before the first.
    size_t LastPictureBytes() const;

  private:
    struct Entry {
        AVFrame *frame;
        REFERENCE_TIME firstFrom;
        size_t bytes;
        uint64_t order; // when it was put, to let the oldest go first
    };

    void Erase(std::map<REFERENCE_TIME, Entry>::iterator at);
    std::map<REFERENCE_TIME, Entry>::const_iterator FirstFrom(REFERENCE_TIME mediaTime) const;
    size_t RoomFor(size_t pictureBytes) const;
    void FitBudget();

    mutable std::mutex mutex_;
    std::map<REFERENCE_TIME, Entry> entries_;
    size_t budget_ = DefaultBudgetBytes;
    int reservedPictures_ = 0;
    size_t bytes_ = 0;
    size_t lastPictureBytes_ = 0;
    uint64_t puts_ = 0;
    uint64_t generation_ = 0;
    bool growth_ = true;
};
