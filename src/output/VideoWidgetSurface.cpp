/*
 * Shows a video renderer's composed picture in a child widget of a host. The surface registers
 * itself as the renderer's clipping window, then places, raises and repaints the child when the
 * renderer asks. The child fills its whole area with black and draws the picture scaled into the
 * renderer's target for its size.
 */
#include "VideoWidgetSurface.h"

#include "platform/graph/VideoMixingRenderer.h"

#include <QPainter>
#include <QWidget>

namespace
{

// The child widget that shows the picture over the destination rectangle.
class PictureWidget : public QWidget
{
  public:
    PictureWidget(QWidget &parent, const VideoMixingRenderer &renderer)
        : QWidget(&parent), renderer_(renderer)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the host
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // With WA_OpaquePaintEvent Qt does not clear the background, so the black fill covers the
        // letterbox bars and the case of no picture.
        painter.fillRect(rect(), Qt::black);
        const QImage picture = renderer_.ComposedPicture();
        if (picture.isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(renderer_.PictureTarget(size()), picture);
    }

  private:
    const VideoMixingRenderer &renderer_;
};

} // namespace

TVideoWidgetSurface::TVideoWidgetSurface(QWidget &host, std::shared_ptr<VideoMixingRenderer> renderer)
    : renderer_(std::move(renderer)), host_(&host), picture_(new PictureWidget(host, *renderer_))
{
    renderer_->SetVideoClippingWindow(this); // places the picture at the renderer's destination
    picture_->show();
}

TVideoWidgetSurface::~TVideoWidgetSurface()
{
    // Unregisters only if still registered, so a surface set on the renderer since then stays.
    if (renderer_->VideoClippingWindow() == this)
        renderer_->SetVideoClippingWindow(nullptr);
    // data() is null once the host has destroyed the child, and deleting null does nothing.
    delete picture_.data();
}

void TVideoWidgetSurface::Place(const QRect &destination)
{
    if (!picture_)
        return;
    picture_->setGeometry(destination);
    picture_->raise();
}

void TVideoWidgetSurface::Update()
{
    if (picture_)
        picture_->update();
}

void TVideoWidgetSurface::Repaint()
{
    if (picture_)
        picture_->repaint();
}
