#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>

// How a picture looks, to tell a true-colour picture from a washed-out one: its mean HSV
// saturation (0..1) and the standard deviation of its luma (0..255).
struct Look {
    double saturation = 0;
    double contrast = 0;
};

inline Look LookOf(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    double saturation = 0, sum = 0, squares = 0;
    const double pixels = double(rgb.width()) * rgb.height();
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *p = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x, p += 3) {
            const int high = std::max({p[0], p[1], p[2]}), low = std::min({p[0], p[1], p[2]});
            saturation += high ? double(high - low) / high : 0;
            const double luma = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += luma;
            squares += luma * luma;
        }
    }
    const double mean = sum / pixels;
    return {saturation / pixels, std::sqrt(std::max(0.0, squares / pixels - mean * mean))};
}
