#pragma once

#include <cstdint>
#include <string>

// How a stored picture is turned to stand upright, as a container's display matrix says (phones
// store portrait video as landscape pictures with a matrix of 90 or 270 degrees): turned
// clockwise by quarter turns, then mirrored left to right when the matrix mirrors, as FFmpeg reads
// such a matrix. Any other angle is taken to the nearest quarter turn. A plain value, any thread.
struct PictureOrientation {
    int clockwiseTurns = 0; // 0..3 quarter turns
    bool mirrored = false;

    // From FFmpeg's 3x3 display matrix (AV_PKT_DATA_DISPLAYMATRIX); nullptr is upright.
    static PictureOrientation FromDisplayMatrix(const int32_t *matrix);

    bool Upright() const { return clockwiseTurns == 0 && !mirrored; }
    // Turned by a quarter or three: the upright picture's width is the stored height.
    bool SwapsSides() const { return clockwiseTurns % 2 == 1; }
    // The libavfilter chain that turns a stored picture upright; empty when it is upright.
    std::string FilterChain() const;

    bool operator==(const PictureOrientation &) const = default;
};
