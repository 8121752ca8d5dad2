#include "platform/graph/PictureOrientation.h"

#include <gtest/gtest.h>

#include <array>

extern "C" {
#include <libavutil/display.h>
}

// A display matrix of which av_display_rotation_get reads `degrees`, then mirrored left to right
// when asked. (av_display_rotation_set turns the other way than av_display_rotation_get reads.)
namespace
{
std::array<int32_t, 9> Matrix(double degrees, bool mirrored)
{
    std::array<int32_t, 9> matrix{};
    av_display_rotation_set(matrix.data(), -degrees);
    if (mirrored)
        av_display_matrix_flip(matrix.data(), 1, 0);
    return matrix;
}
} // namespace

// Phones write 90 and 270 degrees; the chain that turns the stored picture upright is the one the
// ffmpeg command inserts for the same matrix (its picture is what the grabs are compared with).
TEST(PictureOrientation, DisplayMatricesGiveTheTurnsAndTheChainThatStandsThePictureUp)
{
    struct Case {
        double ffmpegDegrees; // counter-clockwise, as av_display_rotation_get gives it
        bool mirrored;
        int turns;
        bool swaps;
        const char *chain;
    };
    const Case cases[] = {
        {0, false, 0, false, ""},
        {-90, false, 1, true, "transpose=clock"},
        {180, false, 2, false, "hflip,vflip"},
        {90, false, 3, true, "transpose=cclock"},
        {-91.5, false, 1, true, "transpose=clock"}, // the nearest quarter turn
        {0, true, 0, false, "hflip"},
        {-90, true, 1, true, "transpose=clock,hflip"}, // as FFmpeg's transpose=cclock_flip
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.ffmpegDegrees) + (c.mirrored ? " mirrored" : ""));
        const auto matrix = Matrix(c.ffmpegDegrees, c.mirrored);
        const PictureOrientation orientation = PictureOrientation::FromDisplayMatrix(matrix.data());
        EXPECT_EQ(orientation.clockwiseTurns, c.turns);
        EXPECT_EQ(orientation.mirrored, c.mirrored);
        EXPECT_EQ(orientation.SwapsSides(), c.swaps);
        EXPECT_EQ(orientation.FilterChain(), c.chain);
        EXPECT_EQ(orientation.Upright(), c.turns == 0 && !c.mirrored);
    }
    EXPECT_TRUE(PictureOrientation::FromDisplayMatrix(nullptr).Upright());
    const std::array<int32_t, 9> degenerate{};
    EXPECT_TRUE(PictureOrientation::FromDisplayMatrix(degenerate.data()).Upright()) << "no angle: left as it is";
}
