#include "PagePanel.h"

#include <QPainter>

// The colour is painted rather than set in the palette, which the frame would inherit.
TPagePanel::TPagePanel(const QColor &color, QWidget *parent) : QWidget(parent), color_(color)
{
    hide();
}

void TPagePanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), color_);
}

void TPagePanel::SetFrame(QWidget *frame)
{
    frame_ = frame;
    if (frame_) {
        frame_->setParent(this);
        CentreFrame();
    }
}

QPoint TPagePanel::CentredPosition(const QSize &panel, const QSize &frame)
{
    // Integer division truncates toward zero, also for a frame larger than the panel.
    return {(panel.width() - frame.width()) / 2, (panel.height() - frame.height()) / 2};
}

void TPagePanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentreFrame();
}

void TPagePanel::CentreFrame()
{
    if (frame_)
        frame_->move(CentredPosition(size(), frame_->size()));
}
