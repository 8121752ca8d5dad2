/*
 * Sizes and stretches captured frames to the display aspect. OutputSize asks FitToAspect for the
 * largest rectangle of that proportion inside the frame. Stretch scales the whole frame to that
 * rectangle and converts it to 24-bit RGB.
 */
#include "SnapshotScaler.h"

#include "output/FitToAspect.h"

namespace SnapshotScaler
{

QSize OutputSize(const QSize &captured, const QSize &displayAspect)
{
    const EdgeRect fitted = FitToAspect(displayAspect.width(), displayAspect.height(),
                                        EdgeRect{0, 0, captured.width(), captured.height()}, 0, true);
    return {fitted.Width(), fitted.Height()};
}

QImage Stretch(const QImage &captured, const QSize &displayAspect)
{
    const QSize size = OutputSize(captured.size(), displayAspect);
    // A null frame or an empty output size gives a null image before any scaling is done.
    if (captured.isNull() || size.isEmpty())
        return {};
    // A frame that already has the output size is converted without being rescaled.
    const QImage scaled = size == captured.size()
                              ? captured
                              : captured.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_RGB888);
}

} // namespace SnapshotScaler
