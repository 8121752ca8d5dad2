#pragma once

#include "platform/graph/VideoSurface.h"

#include <QPointer>

#include <memory>

class QWidget;
class VideoMixingRenderer;

// The windowless renderer's surface in a widget: a child of `host` over the renderer's
// destination rectangle, which paints the renderer's composed picture (black around it while
// letterboxed, or while there is no picture) and lets clicks through to the host. Made, it is the
// renderer's clipping window; destroyed, it takes itself off the renderer and its child goes. The
// host may be destroyed first: the child goes with it and the surface then draws nothing.
// UI thread only.
class TVideoWidgetSurface final : public VideoSurface
{
  public:
    TVideoWidgetSurface(QWidget &host, std::shared_ptr<VideoMixingRenderer> renderer);
    ~TVideoWidgetSurface() override;
    TVideoWidgetSurface(const TVideoWidgetSurface &) = delete;
    TVideoWidgetSurface &operator=(const TVideoWidgetSurface &) = delete;

    // None once the host is destroyed.
    QWidget *Host() const { return host_; }

    void Place(const QRect &destination) override;
    void Update() override;
    void Repaint() override;

  private:
    std::shared_ptr<VideoMixingRenderer> renderer_; // kept alive while it may still draw here
    QPointer<QWidget> host_;
    QPointer<QWidget> picture_;
};
