#include "grab/TextGauge.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

namespace
{

// The volume gauge as the main window sets it up, without its text so the needle shows whole.
struct VolumeGauge : TTextGauge {
    VolumeGauge()
    {
        resize(48, 20);
        SetBorderStyle(bsNone);
        SetForeColor(QColor(0x80, 0x00, 0x00));
        SetGaugeKind(gkNeedle);
        SetMaxValue(10000);
        SetAlertValue(11000);
        SetTextKind(tkPercentDone);
        SetShowText(false);
    }
};

int PixelsOf(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

std::string ThrownBy(const std::function<void()> &call)
{
    try {
        call();
    } catch (const std::invalid_argument &error) {
        return error.what();
    }
    return "nothing thrown";
}

} // namespace

// The percentage is truncated toward zero over any range; the progress stays within the range.
TEST(TextGauge, Percentage)
{
    const struct {
        int min, max, progress;
        int percent, kept;
    } cases[] = {
        {0, 10000, 5000, 50, 5000}, {0, 3, 2, 66, 2},
        {-50, 50, 0, 50, 0},        {0, 100, 250, 100, 100},
        {10, 20, 0, 0, 10},         {0, 10000, 99, 0, 99},
        {-7, -1, -2, 83, -2},       {-INT_MAX, INT_MAX, -1, 49, -1},
    };
    for (const auto &c : cases) {
        TTextGauge gauge;
        gauge.SetMinValue(-INT_MAX);
        gauge.SetMaxValue(c.max);
        gauge.SetMinValue(c.min);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.PercentDone(), c.percent) << c.min << ".." << c.max << " at " << c.progress;
        EXPECT_EQ(gauge.Progress(), c.kept);
    }
}

// A range can never be empty or reversed; moving an end past the progress carries it along.
TEST(TextGauge, RangeEnds)
{
    TTextGauge gauge;
    EXPECT_EQ(ThrownBy([&] { gauge.SetMinValue(100); }), "Value must be between -2147483647 and 99");
    EXPECT_EQ(ThrownBy([&] { gauge.SetMaxValue(0); }), "Value must be between 1 and 2147483647");
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 100);
    gauge.SetProgress(50);
    gauge.SetMinValue(60);
    EXPECT_EQ(gauge.Progress(), 60);
    gauge.SetMaxValue(70);
    gauge.SetProgress(70);
    gauge.SetMaxValue(65);
    EXPECT_EQ(gauge.Progress(), 65);
}

// What is written: the percentage or the value by the caption, which is only ever a pattern for
// the number.
TEST(TextGauge, Texts)
{
    const struct {
        TTextKind kind;
        bool custom;
        const char *caption;
        const char *text;
    } cases[] = {
        {tkPercentDone, false, "%d", "25%"},
        {tkPercentRemaining, false, "%d", "75%"},
        {tkValueDone, false, "%d", "2500"},
        {tkValueDone, false, "%d of 100%%", "2500 of 100%"},
        {tkValueRemaining, false, "left %d", "left 7500"},
        {tkValueDone, false, "%s%n%x", "%s%n%x"},
        {tkPercentDone, true, "Volume %d", "Volume %d"},
    };
    for (const auto &c : cases) {
        TTextGauge gauge;
        gauge.SetMaxValue(10000);
        gauge.SetProgress(2500);
        gauge.SetTextKind(c.kind);
        gauge.SetCustomText(c.custom);
        gauge.SetCaption(c.caption);
        EXPECT_EQ(gauge.Text(), QString(c.text)) << c.caption;
    }
}

// The alert colour past the alert value: above it when counting what is done, below it when
// counting what remains.
TEST(TextGauge, AlertColour)
{
    const struct {
        TTextKind kind;
        int progress;
        bool alert;
    } cases[] = {{tkPercentDone, 81, true},       {tkValueDone, 80, false},
                 {tkValueDone, 95, true},         {tkValueRemaining, 79, true},
                 {tkPercentRemaining, 80, false}, {tkPercentRemaining, 90, false}};
    for (const auto &c : cases) {
        TTextGauge gauge;
        gauge.SetTextKind(c.kind);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(gauge.CurrentColor(), c.alert ? QColor(TTextGauge::AlertColor) : gauge.ForeColor())
            << c.kind << " " << c.progress;
    }
}

// The needle turns from the left (0 %) over the top (50 %) to the right (100 %) around the middle
// of the bottom line.
TEST(TextGauge, NeedleEnds)
{
    EXPECT_EQ(TTextGauge::NeedleEnd(48, 19, 50), QPoint(24, 0));
    EXPECT_EQ(TTextGauge::NeedleEnd(48, 19, 100), QPoint(48, 18));
    EXPECT_EQ(TTextGauge::NeedleEnd(48, 19, 25), QPoint(7, 5));
    EXPECT_EQ(TTextGauge::NeedleEnd(48, 19, 75), QPoint(41, 5));
}

// Half volume draws an upright needle; none draws no needle at all.
TEST(TextGauge, VolumeNeedle)
{
    VolumeGauge gauge;
    const QColor needle = gauge.ForeColor();
    gauge.SetProgress(5000);
    const QImage half = gauge.Render();
    for (int y = 2; y < 17; ++y)
        EXPECT_EQ(half.pixelColor(24, y), needle) << "row " << y;
    EXPECT_EQ(half.pixelColor(10, 8), gauge.BackColor()) << "inside the dial";

    gauge.SetShowText(true);
    EXPECT_EQ(gauge.Text(), QStringLiteral("50%"));
    gauge.SetShowText(false);
    gauge.SetProgress(0);
    const QImage none = gauge.Render();
    EXPECT_NE(none.pixelColor(24, 8), needle);
    EXPECT_EQ(none.pixelColor(24, 8), gauge.BackColor());
}

// Bars take their share of the paint area, truncated: 1 % of a 60-pixel gauge is nothing.
TEST(TextGauge, BarShares)
{
    const struct {
        TGaugeKind kind;
        int progress;
        int pixels;
    } cases[] = {{gkHorizontalBar, 1, 0},
                 {gkHorizontalBar, 50, 29 * 18},
                 {gkHorizontalBar, 100, 58 * 18},
                 {gkVerticalBar, 50, 9 * 58},
                 {gkVerticalBar, 5, 0}};
    for (const auto &c : cases) {
        TTextGauge gauge;
        gauge.resize(60, 20);
        gauge.SetGaugeKind(c.kind);
        gauge.SetAlertValue(1000);
        gauge.SetShowText(false);
        gauge.SetProgress(c.progress);
        EXPECT_EQ(PixelsOf(gauge.Render(), gauge.ForeColor()), c.pixels) << c.kind << " " << c.progress;
    }
}

// The text is written inverted: black over the white background inside the frame.
TEST(TextGauge, TextIsInverted)
{
    TTextGauge gauge;
    gauge.resize(60, 20);
    gauge.SetGaugeKind(gkText);
    gauge.SetCustomText(true);
    gauge.SetCaption(QStringLiteral("8888"));
    const QRect inside(1, 1, 58, 18);
    gauge.SetShowText(false);
    const int background = inside.width() * inside.height();
    EXPECT_EQ(PixelsOf(gauge.Render().copy(inside), Qt::white), background);
    gauge.SetShowText(true);
    const QImage written = gauge.Render().copy(inside);
    EXPECT_GT(PixelsOf(written, Qt::black), 0);
    EXPECT_LT(PixelsOf(written, Qt::white), background - 20);
}
