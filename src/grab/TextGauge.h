#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

enum TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
enum TTextKind { tkPercentDone, tkValueDone, tkValueRemaining, tkPercentRemaining };
enum TGaugeBorderStyle { bsNone, bsSingle };

// A small display of a value between a minimum and a maximum as a bar, a pie, a needle or plain
// text, with a percentage or the value written over it in inverted colours. The main window
// shows the sound volume on one. UI thread only.
class TTextGauge : public QWidget
{
    Q_OBJECT
  public:
    static constexpr QRgb AlertColor = qRgb(238, 162, 162);

    explicit TTextGauge(QWidget *parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Progress() const { return progress_; }
    int AlertValue() const { return alertValue_; }
    TGaugeKind GaugeKind() const { return gaugeKind_; }
    TTextKind TextKind() const { return textKind_; }
    bool ShowText() const { return showText_; }
    bool CustomText() const { return customText_; }
    const QString &Caption() const { return caption_; }
    TGaugeBorderStyle BorderStyle() const { return borderStyle_; }
    const QColor &ForeColor() const { return foreColor_; }
    const QColor &BackColor() const { return backColor_; }
    const QColor &Color() const { return color_; }

    // A minimum at or above the maximum (a maximum at or below the minimum) throws
    // std::invalid_argument with "Value must be between %d and %d". The progress follows.
    void SetMinValue(int value);
    void SetMaxValue(int value);
    // Clamped into the range; repaints only when the percentage changes.
    void SetProgress(int value);
    void SetAlertValue(int value);
    void SetGaugeKind(TGaugeKind kind);
    void SetTextKind(TTextKind kind);
    void SetShowText(bool on);
    void SetCustomText(bool on);
    void SetCaption(const QString &caption);
    void SetBorderStyle(TGaugeBorderStyle style);
    void SetForeColor(const QColor &colour);
    void SetBackColor(const QColor &colour);
    void SetColor(const QColor &colour);

    // (Progress - MinValue) * 100 / range, truncated; 0 for an empty range.
    int PercentDone() const;
    // What is written over the gauge.
    QString Text() const;
    // The colour of the bar, pie or needle: the alert colour past the alert value.
    QColor CurrentColor() const;
    // The whole control as painted.
    QImage Render() const;
    // Where the needle of a control `controlWidth` wide ends, for a paint area whose bottom is
    // `bottom`, at `percent`.
    static QPoint NeedleEnd(int controlWidth, int bottom, int percent);

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    template <class T> void Change(T &member, const T &value);
    QRect PaintRect() const;
    void DrawKind(QImage &gauge) const;
    void DrawNeedle(QPainter &p, const QRect &area) const;
    void DrawText(QImage &text) const;

    int minValue_ = 0;
    int maxValue_ = 100;
    int progress_ = 0;
    int alertValue_ = 80;
    TGaugeKind gaugeKind_ = gkHorizontalBar;
    TTextKind textKind_ = tkValueDone;
    bool showText_ = true;
    bool customText_ = false;
    QString caption_ = QStringLiteral("%d");
    TGaugeBorderStyle borderStyle_ = bsSingle;
    QColor foreColor_ = QColor(192, 220, 192);
    QColor backColor_ = Qt::white;
    QColor color_;
};
