/*
 * Keeps two sliders, which are children of the picture's parent widget, in step with the inlay
 * anchor setting. Moving either slider writes both values as one point. Each apply of the setting
 * moves both sliders back without writing. The vertical value is flipped because a vertical
 * slider's value grows upwards, while the setting's y grows downwards, as PositionAt shows. Place
 * lays the sliders along the picture's bottom and right edges.
 */
#include "InlaySliders.h"

#include "framework/FindAction.h"
#include "session/ChainedHandlers.h"

#include "framework/PointAction.h"

#include <QSignalBlocker>
#include <QSlider>

namespace
{

constexpr int Thickness = 20;

QSlider *NewSlider(Qt::Orientation orientation, QWidget *parent)
{
    auto *slider = new QSlider(orientation, parent);
    slider->setRange(0, TInlaySliders::Scale);
    // The sliders start hidden until SetVisible(true) is called.
    slider->hide();
    return slider;
}

} // namespace

TInlaySliders::TInlaySliders(const TCustomKSActionList &videoList, QWidget *parent)
    : QObject(parent), Horizontal(NewSlider(Qt::Horizontal, parent)),
      Vertical(NewSlider(Qt::Vertical, parent)),
      paInsertPosition_(FindAction<TPointAction>(videoList, "paInsertPosition"))
{
    const auto write = [this] {
        // Vertical at 10000 (the top) writes y 0. Both sliders are read, so moving either one
        // writes the whole point.
        paInsertPosition_->SetValue(Horizontal->value(), Scale - Vertical->value());
    };
    connect(Horizontal, &QSlider::valueChanged, this, write);
    connect(Vertical, &QSlider::valueChanged, this, write);
    ChainHandler(paInsertPosition_->OnAfterApply, [this](const QPoint &position) { Show(position); });
    Show(paInsertPosition_->Value());
}

void TInlaySliders::Show(const QPoint &position)
{
    // Both sliders are blocked; otherwise setting the horizontal one first would write a point
    // with the old vertical value.
    const QSignalBlocker quietH(Horizontal), quietV(Vertical);
    Horizontal->setValue(position.x());
    Vertical->setValue(Scale - position.y());
}

void TInlaySliders::Place(const QRect &picture)
{
    // bottom() + 1 is used because QRect::bottom is inclusive. A picture 400 wide gives a slider
    // 412 wide that starts 6 pixels to its left.
    Horizontal->setGeometry(picture.left() - Overhang, picture.bottom() + 1, picture.width() + 2 * Overhang,
                            Thickness);
    Vertical->setGeometry(picture.right() + 1, picture.top() - Overhang, Thickness,
                          picture.height() + 2 * Overhang);
}

void TInlaySliders::SetVisible(bool visible)
{
    Horizontal->setVisible(visible);
    Vertical->setVisible(visible);
    if (visible) {
        // Raised so they sit above sibling widgets that cover the same area.
        Horizontal->raise();
        Vertical->raise();
    }
}

void TInlaySliders::PlaceAnchor(const QPoint &click, const QRect &picture)
{
    paInsertPosition_->SetValue(PositionAt(click, picture));
}

QPoint TInlaySliders::PositionAt(const QPoint &click, const QRect &picture)
{
    // An empty picture gives the centre, 5000 and 5000, instead of dividing by zero.
    if (picture.width() <= 0 || picture.height() <= 0)
        return {Scale / 2, Scale / 2};
    // With picture left 100, width 400 and a click at x 300: 200 * 10000 / 400 = 5000. Integer
    // division truncates toward zero.
    return {(click.x() - picture.left()) * Scale / picture.width(),
            (click.y() - picture.top()) * Scale / picture.height()};
}
