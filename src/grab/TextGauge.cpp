/*
 * Draws a progress gauge widget as text only, a horizontal or vertical bar, a pie or a needle,
 * with optional text over it. Each setter repaints only when its value changes. Progress is held
 * within the minimum and maximum, which the setters keep strictly ordered. A paint renders the
 * gauge and the text into separate black images and XORs both onto a black image, so the white
 * text inverts whatever colours lie beneath it.
 */
#include "TextGauge.h"

#include <QPainter>

#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace
{

std::invalid_argument OutOfRange(int low, int high)
{
    return std::invalid_argument(
        QStringLiteral("Value must be between %1 and %2").arg(low).arg(high).toStdString());
}

// `format` with each "%d" replaced by `value` and "%%" by "%"; nothing else is interpreted, so
// any caption is safe.
QString FormatValue(const QString &format, int value)
{
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A "%d" becomes the value and "%%" a percent sign; any other character, and a "%" at the
        // very end, is copied as is, so "%d dB" with 42 gives "42 dB".
        if (format[i] == QLatin1Char('%') && i + 1 < format.size()) {
            if (format[i + 1] == QLatin1Char('d')) {
                text += QString::number(value);
                ++i;
                continue;
            }
            if (format[i + 1] == QLatin1Char('%')) {
                text += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

// A share of a length at a percentage, truncated.
int Share(int length, int percent)
{
    // 150 pixels at 33% give 49.5, truncated to 49.
    return int(length * percent * 0.01);
}

void CombineXor(QImage &target, const QImage &source)
{
    QPainter p(&target);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with a black pixel leaves the target pixel unchanged, so only what was drawn on the
    // source shows.
    p.drawImage(0, 0, source);
}

} // namespace

TTextGauge::TTextGauge(QWidget *parent) : QWidget(parent), color_(palette().color(QPalette::Window)) {}

template <class T> void TTextGauge::Change(T &member, const T &value)
{
    // An equal value schedules no repaint.
    if (member == value)
        return;
    member = value;
    update();
}

void TTextGauge::SetMinValue(int value)
{
    if (value >= maxValue_)
        throw OutOfRange(-INT_MAX, maxValue_ - 1);
    Change(minValue_, value);
    // Change has already scheduled a repaint, and Qt paints later, so the progress pulled up here
    // is what gets painted.
    if (progress_ < minValue_)
        progress_ = minValue_;
}

void TTextGauge::SetMaxValue(int value)
{
    if (value <= minValue_)
        throw OutOfRange(minValue_ + 1, INT_MAX);
    Change(maxValue_, value);
    if (progress_ > maxValue_)
        progress_ = maxValue_;
}

void TTextGauge::SetProgress(int value)
{
    const int before = PercentDone();
    // Repaints only when the whole percentage changes: with a range of 0 to 1000, moving from 100
    // to 104 stays at 10% and schedules nothing.
    progress_ = std::clamp(value, minValue_, maxValue_);
    if (PercentDone() != before)
        update();
}

void TTextGauge::SetAlertValue(int value)
{
    Change(alertValue_, value);
}
void TTextGauge::SetGaugeKind(TGaugeKind kind)
{
    Change(gaugeKind_, kind);
}
void TTextGauge::SetTextKind(TTextKind kind)
{
    Change(textKind_, kind);
}
void TTextGauge::SetShowText(bool on)
{
    Change(showText_, on);
}
void TTextGauge::SetCustomText(bool on)
{
    Change(customText_, on);
}
void TTextGauge::SetCaption(const QString &caption)
{
    Change(caption_, caption);
}
void TTextGauge::SetBorderStyle(TGaugeBorderStyle style)
{
    Change(borderStyle_, style);
}
void TTextGauge::SetForeColor(const QColor &colour)
{
    Change(foreColor_, colour);
}
void TTextGauge::SetBackColor(const QColor &colour)
{
    Change(backColor_, colour);
}
void TTextGauge::SetColor(const QColor &colour)
{
    Change(color_, colour);
}

int TTextGauge::PercentDone() const
{
    // The difference is taken in 64 bits because max minus min can exceed int, as with -INT_MAX to
    // INT_MAX; the division truncates.
    const int64_t range = int64_t(maxValue_) - minValue_;
    return range == 0 ? 0 : int((int64_t(progress_) - minValue_) * 100 / range);
}

QString TTextGauge::Text() const
{
    // A custom text is the caption as it is, with no "%d" replaced.
    if (customText_)
        return caption_;
    switch (textKind_) {
    case tkPercentDone:
        return QString::number(PercentDone()) + QLatin1Char('%');
    case tkValueDone:
        return FormatValue(caption_, progress_);
    case tkValueRemaining:
        return FormatValue(caption_, maxValue_ - progress_);
    case tkPercentRemaining:
        return QString::number(100 - PercentDone()) + QLatin1Char('%');
    }
    return QString();
}

QColor TTextGauge::CurrentColor() const
{
    const bool countsDone = textKind_ == tkPercentDone || textKind_ == tkValueDone;
    // Counting done, alert means above alertValue_; counting remaining, below it. A done-kind
    // gauge at 12000 with alert 11000 draws in AlertColor.
    const bool alert = countsDone ? progress_ > alertValue_ : progress_ < alertValue_;
    return alert ? QColor(AlertColor) : foreColor_;
}

QRect TTextGauge::PaintRect() const
{
    return borderStyle_ == bsSingle ? rect().adjusted(1, 1, -1, -1) : rect();
}

QPoint TTextGauge::NeedleEnd(int controlWidth, int bottom, int percent)
{
    const int m = controlWidth / 2;
    const double a = std::numbers::pi * percent / 100.0;
    // The angle runs from 0 at 0% to pi at 100%: in a 48-pixel gauge with bottom 19, 0% ends at
    // (0, 18), 50% at (24, 0) and 100% at (48, 18).
    return {int(std::lround(m * (1 - std::cos(a)))), int(std::lround((bottom - 1) * (1 - std::sin(a))))};
}

void TTextGauge::DrawNeedle(QPainter &p, const QRect &area) const
{
    const int extra = borderStyle_ == bsSingle ? 1 : 0;
    const int x = area.left(), y = area.top(), w = area.width() + extra, h = area.height() + extra;
    const int b = area.bottom();
    p.fillRect(area, color_);
    p.setPen(CurrentColor());
    p.setBrush(backColor_);
    // The upper half of the ellipse bounded by (x, y) and (w, 2h - 1).
    p.drawPie(QRect(QPoint(x, y), QPoint(w, 2 * h - 1)), 0, 180 * 16);
    p.drawLine(x, b, x + w, b);
    // The needle, from the middle just above the baseline, is drawn only above 0%.
    if (PercentDone() > 0)
        p.drawLine(QPoint(width() / 2, b - 1), NeedleEnd(width(), b, PercentDone()));
}

void TTextGauge::DrawKind(QImage &gauge) const
{
    QPainter p(&gauge);
    const QRect area = PaintRect();
    const int percent = PercentDone();
    switch (gaugeKind_) {
    case gkText:
        p.fillRect(area, backColor_);
        break;
    case gkHorizontalBar: {
        p.fillRect(area, backColor_);
        // Bars are capped to the area and skipped under one pixel; the vertical bar grows up from
        // the bottom.
        const int bar = std::min(Share(area.width(), percent), area.width());
        if (bar >= 1)
            p.fillRect(QRect(area.left(), area.top(), bar, area.height()), CurrentColor());
        break;
    }
    case gkVerticalBar: {
        p.fillRect(area, backColor_);
        const int bar = std::min(Share(area.height(), percent), area.height());
        if (bar >= 1)
            p.fillRect(QRect(area.left(), area.bottom() - bar + 1, area.width(), bar), CurrentColor());
        break;
    }
    case gkPie:
        p.fillRect(area, color_);
        p.setPen(CurrentColor());
        p.setBrush(backColor_);
        p.drawEllipse(area.adjusted(0, 0, -1, -1));
        if (percent > 0) {
            p.setBrush(CurrentColor());
            // Angles are in sixteenths of a degree: the slice starts at twelve o'clock and runs
            // clockwise, 25% giving -1440, a quarter turn.
            p.drawPie(area.adjusted(0, 0, -1, -1), 90 * 16, -percent * 360 * 16 / 100);
        }
        break;
    case gkNeedle:
        DrawNeedle(p, area);
        break;
    }
}

void TTextGauge::DrawText(QImage &text) const
{
    QPainter p(&text);
    p.setFont(font());
    p.setPen(Qt::white);
    const QRect area = PaintRect();
    const QString words = Text();
    const QFontMetrics metrics(font());
    const int x = area.left() + (area.width() - metrics.horizontalAdvance(words) + 1) / 2;
    const int y = area.top() + (area.height() - metrics.height() + 1) / 2;
    p.drawText(QPoint(x, y + metrics.ascent()), words);
}

QImage TTextGauge::Render() const
{
    QImage work(size(), QImage::Format_RGB32);
    work.fill(Qt::black);
    // The copy shares work's pixels until drawn on, so drawing the gauge leaves work black until
    // the XOR.
    QImage gauge = work;
    DrawKind(gauge);
    CombineXor(work, gauge);
    if (showText_) {
        QImage text(size(), QImage::Format_RGB32);
        text.fill(Qt::black);
        DrawText(text);
        CombineXor(work, text);
    }
    return work;
}

void TTextGauge::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, Render());
}
