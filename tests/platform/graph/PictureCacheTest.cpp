#include "platform/graph/PictureCache.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <memory>

// The cache keeps decoded pictures within a memory budget; refusing growth keeps a picture only
// in place of the oldest.

namespace
{

struct FrameFree {
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;

// A small 4:2:0 picture whose first byte is `mark`.
FramePtr Picture(uint8_t mark)
{
    FramePtr frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = 32;
    frame->height = 16;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return nullptr;
    frame->data[0][0] = mark;
    return frame;
}

size_t PictureBytes()
{
    const FramePtr frame = Picture(0);
    size_t bytes = 0;
    for (const AVBufferRef *buffer : frame->buf)
        if (buffer)
            bytes += buffer->size;
    return bytes;
}

// The mark of the picture found from `from`, -1 when none is; `at` gets its time.
int Found(const PictureCache &cache, REFERENCE_TIME from, REFERENCE_TIME *at = nullptr)
{
    FramePtr out(av_frame_alloc());
    REFERENCE_TIME time = 0;
    if (!cache.Find(from, *out, time))
        return -1;
    if (at)
        *at = time;
    return out->data[0][0];
}

// Where the pixels of the picture found from `from` lie; nullptr when none is found.
const uint8_t *MemoryOf(const PictureCache &cache, REFERENCE_TIME from)
{
    FramePtr out(av_frame_alloc());
    REFERENCE_TIME time = 0;
    return cache.Find(from, *out, time) ? out->data[0] : nullptr;
}

} // namespace

// A picture is found from any time it is known to be the first from, and from no earlier time.
TEST(PictureCache, FindsAPictureFromTheTimeItIsFirstFrom)
{
    PictureCache cache;
    cache.Put(400, 301, *Picture(7));
    REFERENCE_TIME at = 0;
    EXPECT_EQ(Found(cache, 301, &at), 7);
    EXPECT_EQ(at, 400);
    EXPECT_EQ(Found(cache, 400), 7);
    EXPECT_EQ(Found(cache, 300), -1) << "nothing is known before 301";
    EXPECT_EQ(Found(cache, 401), -1);
}

// The budget is never passed; without growth a picture is kept only when the budget is full,
// in place of the oldest, and a budget made smaller lets go of the oldest at once.
TEST(PictureCache, WithoutGrowthAPictureTakesTheOldestsPlace)
{
    PictureCache cache;
    cache.SetBudget(3 * PictureBytes());
    cache.AllowGrowth(false);
    cache.Put(0, 0, *Picture(1));
    EXPECT_EQ(cache.Count(), 0u) << "room left: keeping it would take new memory";

    cache.AllowGrowth(true);
    for (int i = 0; i < 3; ++i)
        cache.Put(10 * i, 10 * i, *Picture(uint8_t(10 + i)));
    EXPECT_EQ(cache.Count(), 3u);
    cache.AllowGrowth(false);
    cache.Put(30, 30, *Picture(13));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_LE(cache.Bytes(), 3 * PictureBytes());
    EXPECT_EQ(Found(cache, 0), -1) << "the oldest made room";
    EXPECT_EQ(Found(cache, 30), 13);

    cache.SetBudget(PictureBytes());
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(Found(cache, 30), 13) << "the newest stays";
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);
}

// Reserved pictures take their room out of the budget: with room for one picture besides two
// reserved, a second picture lets go of the first.
TEST(PictureCache, ReservedPicturesLeaveLessRoom)
{
    PictureCache cache;
    cache.SetBudget(3 * PictureBytes(), 2);
    EXPECT_EQ(cache.Room(PictureBytes()), PictureBytes());
    cache.Put(0, 0, *Picture(1));
    cache.Put(10, 10, *Picture(2));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(Found(cache, 10), 2);
    cache.SetBudget(3 * PictureBytes(), 3);
    EXPECT_EQ(cache.Count(), 0u) << "no room left once a third is reserved";
}

// A cache taking over another's pictures: they keep their times and first-from spans, they count
// as newer than its own (so its own go first when the budget is short), the other is left empty,
// and a clear is seen as a new generation.
TEST(PictureCache, AdoptsAnothersPicturesAsTheNewest)
{
    PictureCache cache, other;
    cache.SetBudget(3 * PictureBytes());
    cache.Put(100, 100, *Picture(1));
    cache.Put(110, 101, *Picture(2));
    other.Put(10, 10, *Picture(3));
    other.Put(20, 11, *Picture(4));
    other.Put(110, 101, *Picture(5)); // the same picture as one kept here

    const uint64_t generation = cache.Generation();
    cache.Adopt(other);
    EXPECT_EQ(other.Count(), 0u);
    EXPECT_EQ(other.Bytes(), 0u);
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(Found(cache, 100), -1) << "the oldest of its own went first";
    EXPECT_EQ(Found(cache, 11), 4);
    EXPECT_EQ(Found(cache, 10), 3);
    EXPECT_EQ(Found(cache, 101), 5) << "the adopted picture replaced the one at the same time";
    EXPECT_TRUE(cache.Holds(11));
    EXPECT_FALSE(cache.Holds(9));
    EXPECT_EQ(cache.Generation(), generation);

    cache.DropBefore(20);
    EXPECT_FALSE(cache.Holds(10));
    EXPECT_TRUE(cache.Holds(11)) << "the picture at 20 stays";
    cache.Clear();
    EXPECT_NE(cache.Generation(), generation);
}

// Pictures are kept as copies, soon holding none of the codec's memory; with growth refused, a
// new picture is copied into the memory of the oldest.
TEST(PictureCache, KeepsCopiesAndReusesTheOldestsMemory)
{
    PictureCache cache;
    cache.SetBudget(2 * PictureBytes());
    const FramePtr codecs = Picture(1);
    cache.Put(0, 0, *codecs);
    EXPECT_EQ(Found(cache, 0), 1) << "found while it waits to be copied";
    cache.WaitForCopies();
    EXPECT_TRUE(av_frame_is_writable(codecs.get())) << "the cache holds no reference to it";
    codecs->data[0][0] = 9;
    EXPECT_EQ(Found(cache, 0), 1);

    cache.Put(10, 10, *Picture(2));
    cache.WaitForCopies();
    const uint8_t *oldest = MemoryOf(cache, 0);
    ASSERT_NE(oldest, nullptr);
    cache.AllowGrowth(false);
    cache.Put(20, 20, *Picture(3));
    cache.WaitForCopies();
    EXPECT_EQ(Found(cache, 0), -1);
    EXPECT_EQ(Found(cache, 20), 3);
    EXPECT_EQ(MemoryOf(cache, 20), oldest);
    EXPECT_EQ(cache.Count(), 2u);
}
