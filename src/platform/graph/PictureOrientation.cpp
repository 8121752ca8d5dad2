#include "PictureOrientation.h"

#include <cmath>
#include <cstring>

extern "C" {
#include <libavutil/display.h>
}

PictureOrientation PictureOrientation::FromDisplayMatrix(const int32_t *matrix)
{
    PictureOrientation orientation;
    if (!matrix)
        return orientation;
    int32_t rotation[9];
    std::memcpy(rotation, matrix, sizeof rotation);
    // A negative determinant mirrors: the matrix is a rotation with its first column negated, and
    // negating it again leaves the rotation.
    orientation.mirrored = int64_t(matrix[0]) * matrix[4] - int64_t(matrix[1]) * matrix[3] < 0;
    if (orientation.mirrored)
        av_display_matrix_flip(rotation, 1, 0);
    // FFmpeg gives the counter-clockwise angle the matrix turns by; upright takes the opposite.
    const double degrees = -av_display_rotation_get(rotation);
    if (std::isnan(degrees))
        return {};
    orientation.clockwiseTurns = ((int(std::lround(degrees / 90.0)) % 4) + 4) % 4;
    return orientation;
}

std::string PictureOrientation::FilterChain() const
{
    static const char *const turns[] = {"", "transpose=clock", "hflip,vflip", "transpose=cclock"};
    std::string chain = turns[clockwiseTurns];
    if (mirrored)
        chain += chain.empty() ? "hflip" : ",hflip";
    return chain;
}
