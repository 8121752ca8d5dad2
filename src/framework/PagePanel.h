#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// A borderless panel of one colour that shows a page's frame centred in it, and centres it again
// whenever its size changes. UI thread only.
class TPagePanel : public QWidget
{
    Q_OBJECT
  public:
    TPagePanel(const QColor &color, QWidget *parent);

    QWidget *Frame() const { return frame_; }
    // Takes `frame` (or none) as the panel's child and centres it.
    void SetFrame(QWidget *frame);
    // Left and top of a frame of `frame` size centred in `panel` (may be negative).
    static QPoint CentredPosition(const QSize &panel, const QSize &frame);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    void CentreFrame();

    QColor color_;
    QPointer<QWidget> frame_;
};
