// The contact sheet's pure pieces: where its parts go, the picture painted from them, the frames
// it takes and what its header says.
#include "session/ContactSheet.h"
#include "session/SheetHeader.h"
#include "session/SheetLayout.h"
#include "support/QStringPrinter.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr int64_t Second = 10'000'000;

} // namespace

// Whatever the grid, the width and the picture's shape: the sheet is as wide as asked, every tile
// and its position line lie inside it under the header, none overlaps another, tiles go row by row
// left to right, and each keeps the picture's proportions to the pixel.
TEST(SheetLayout, TilesFillTheWidthRowByRowWithoutOverlap)
{
    const struct {
        int columns, rows, width;
        QSize picture;
        int headerLines;
    } cases[] = {
        {4, 4, 1920, {1920, 1080}, 3}, {3, 2, 900, {640, 480}, 4},  {1, 1, 320, {720, 405}, 0},
        {16, 16, 320, {160, 120}, 3},  {5, 3, 1000, {180, 320}, 3}, {16, 1, 7680, {1280, 720}, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << "x" << c.rows << " " << c.width << " wide");
        const TSheetLayout layout(c.columns, c.rows, c.width, c.picture, c.headerLines);
        ASSERT_EQ(layout.Count(), c.columns * c.rows);
        EXPECT_EQ(layout.SheetSize().width(), c.width);
        const QRect sheet(QPoint(0, 0), layout.SheetSize());
        EXPECT_TRUE(sheet.contains(layout.Header()));
        std::vector<QRect> taken = {layout.Header()};
        for (int i = 0; i < layout.Count(); ++i) {
            const QRect tile = layout.Tile(i), caption = layout.Caption(i);
            EXPECT_TRUE(sheet.contains(tile) && sheet.contains(caption)) << i;
            EXPECT_EQ(caption.top(), tile.bottom() + 1) << i;
            EXPECT_GT(tile.top(), layout.Header().bottom()) << i;
            EXPECT_NEAR(double(tile.height()), double(tile.width()) * c.picture.height() / c.picture.width(), 0.5)
                << i;
            for (const QRect &other : taken)
                EXPECT_FALSE(tile.intersects(other) || caption.intersects(other)) << i;
            taken.insert(taken.end(), {tile, caption});
            if (i % c.columns != 0) {
                EXPECT_GT(tile.left(), layout.Tile(i - 1).right()) << i;
                EXPECT_EQ(tile.top(), layout.Tile(i - 1).top()) << i;
            } else if (i > 0) {
                EXPECT_GT(tile.top(), layout.Caption(i - 1).bottom()) << i;
            }
        }
    }
}

// Each tile's picture lands in its own place, scaled to it; the header and the position lines
// are written (lighter than the background); a tile that is missing stays background.
TEST(SheetLayout, PaintsEachTileInItsPlace)
{
    const TSheetLayout layout(3, 2, 600, {320, 240}, 2);
    std::vector<QImage> tiles;
    for (int i = 0; i < 5; ++i) { // the sixth is missing
        QImage tile(320, 240, QImage::Format_RGB888);
        tile.fill(QColor::fromHsv(i * 60, 255, 255));
        tiles.push_back(tile);
    }
    const QImage sheet = layout.Paint({"clip.mp4", "Duration: 0:01:00"}, tiles,
                                      {"0:00:01:00", "0:00:02:00", "0:00:03:00", "0:00:04:00", "0:00:05:00", ""});
    ASSERT_EQ(sheet.size(), layout.SheetSize());
    for (int i = 0; i < 5; ++i) {
        const QRect tile = layout.Tile(i);
        for (const QPoint at : {tile.center(), tile.topLeft() + QPoint(1, 1), tile.bottomRight() - QPoint(1, 1)})
            EXPECT_EQ(sheet.pixel(at), QColor::fromHsv(i * 60, 255, 255).rgb()) << "tile " << i;
    }
    const QColor background = sheet.pixelColor(0, 0);
    EXPECT_EQ(sheet.pixel(layout.Tile(5).center()), background.rgb());
    const auto brightest = [&](const QRect &area) {
        int most = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                most = std::max(most, qGray(sheet.pixel(x, y)));
        return most;
    };
    EXPECT_GT(brightest(layout.Header()), qGray(background.rgb()) + 100);
    EXPECT_GT(brightest(layout.Caption(0)), qGray(background.rgb()) + 100);
    EXPECT_EQ(brightest(layout.Caption(5)), qGray(background.rgb()));
}

// The frames of a sheet: the one on show at (i + 0.5) x duration / count, given as its start.
TEST(ContactSheetTargets, TheFrameOnShowAtTheMiddleOfEachPart)
{
    const struct {
        int64_t duration, frameDuration;
        int count;
    } cases[] = {{60 * Second, Second / 5, 16}, {10 * Second, Second / 25, 4}, {2 * Second, 333'667, 7},
                 {300 * Second, Second / 25, 256}, {5 * Second, 0, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " / " << c.count);
        const std::vector<int64_t> targets = TContactSheet::Targets(c.duration, c.frameDuration, c.count);
        ASSERT_EQ(int(targets.size()), c.count);
        for (int i = 0; i < c.count; ++i) {
            const double middle = (i + 0.5) * double(c.duration) / c.count;
            if (c.frameDuration == 0) {
                EXPECT_NEAR(double(targets[size_t(i)]), middle, 1.0) << i;
                continue;
            }
            EXPECT_EQ(targets[size_t(i)], int64_t(std::floor(middle / double(c.frameDuration))) * c.frameDuration)
                << i;
        }
    }
}

// The header names the file first, then its size, duration, picture, rate and codecs; a recording
// date only for DV.
TEST(SheetHeader, NamesTheFileItsLengthPictureAndCodecs)
{
    TSheetFacts facts;
    facts.path = "/archive/2019/beach.mp4";
    facts.bytes = 12'345'678;
    facts.durationHns = 305 * Second;
    facts.stored = {720, 576};
    facts.shown = {1024, 576};
    facts.framesPerSecond = 25;
    facts.videoCodec = "H264";
    const QStringList plain = SheetHeaderLines(facts);
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain[0], "beach.mp4");
    EXPECT_TRUE(plain[1].contains("12.3 MB")) << plain[1].toStdString();
    EXPECT_TRUE(plain[1].contains("Duration: 0:05:05")) << plain[1].toStdString();
    EXPECT_TRUE(plain[1].contains("720x576 shown 1024x576, 25 fps")) << plain[1].toStdString();
    EXPECT_EQ(plain[2], "Video: H264   Audio: none");

    facts.audioCodec = "PCM";
    facts.recorded = EncodeDate(2024, 3, 14) + EncodeTime(15, 9, 26, 0);
    const QStringList dv = SheetHeaderLines(facts);
    ASSERT_EQ(dv.size(), 4);
    EXPECT_EQ(dv[2], "Video: H264   Audio: PCM");
    EXPECT_EQ(dv[3], "Recorded: 2024-03-14 15:09:26");
}
