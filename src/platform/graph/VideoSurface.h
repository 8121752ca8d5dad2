#pragma once

#include <QRect>

// The place the windowless video renderer shows its picture in, as the renderer sees it: a
// rectangle of some window (the destination) that can be asked to draw again. When it draws, the
// surface paints the renderer's ComposedPicture() into PictureTarget() of its size; the renderer
// never paints by itself and knows nothing of widgets. The widget adapter lives with the video
// manager (src/output); tests may give a surface of their own.
//
// The renderer does not own its surface: the owner takes it off the renderer
// (SetVideoClippingWindow(nullptr)) before destroying it. UI thread only.
class VideoSurface
{
  public:
    virtual ~VideoSurface() = default;

    // The picture's rectangle in the surface's window changed (or the surface was just given).
    virtual void Place(const QRect &destination) = 0;
    // The picture or its composition changed: draw again when the window next draws.
    virtual void Update() = 0;
    // Draw again now.
    virtual void Repaint() = 0;
};
