#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

class QSlider;
class QWidget;
class TCustomKSActionList;
class TPointAction;

// The two sliders that place the inlay's anchor: the horizontal one under the picture, the
// vertical one (counting upwards) along its right edge. Moving one sets the position setting, and
// every apply of the setting moves them. UI thread only.
class TInlaySliders : public QObject
{
    Q_OBJECT
  public:
    static constexpr int Scale = 10000; // positions in ten-thousandths of the picture
    static constexpr int Overhang = 6;  // each slider starts this much before the picture's edge

    // The sliders are children of `parent`; `videoList` holds the position setting.
    TInlaySliders(const TCustomKSActionList &videoList, QWidget *parent);

    // Along `picture`, given in the parent's coordinates.
    void Place(const QRect &picture);
    void SetVisible(bool visible);

    // Sets the anchor where the video was clicked (see PositionAt).
    void PlaceAnchor(const QPoint &click, const QRect &picture);
    // The anchor a click at `click` asks for, both in the same coordinates as `picture`; a click
    // outside the picture gives values below 0 or above Scale.
    static QPoint PositionAt(const QPoint &click, const QRect &picture);

    QSlider *Horizontal;
    QSlider *Vertical;

  private:
    void Show(const QPoint &position);

    TPointAction *paInsertPosition_;
};
