/*
 * Works out the geometry of a contact sheet once, in the constructor, and paints the sheet on
 * demand. Margins and letter size scale with the width, the tile width is what the columns leave
 * after the margins, and the tile height follows the picture's proportions. Tile and Caption
 * derive their rectangles from those fields. Paint draws the header lines, the tiles and their
 * captions into an RGB image of SheetSize.
 */
#include "SheetLayout.h"

#include <QPainter>

#include <algorithm>

namespace
{

constexpr int WidthPerMargin = 240;    // 8 pixels between tiles on a 1920-pixel sheet
constexpr int WidthPerTextPixel = 110; // 17-pixel letters on a 1920-pixel sheet
constexpr int MinTextPx = 10;
const QColor Background(32, 32, 32);
const QColor HeaderText(240, 240, 240);
const QColor CaptionText(200, 200, 200);

} // namespace

// Columns, rows and width are raised to at least 1, so the divisions below never divide by zero.
// Margin and letter size have floors of 2 and 10 pixels for narrow sheets.
TSheetLayout::TSheetLayout(int columns, int rows, int widthPx, const QSize &picture, int headerLines)
    : columns_(std::max(columns, 1)), rows_(std::max(rows, 1)), widthPx_(std::max(widthPx, 1)),
      margin_(std::max(2, widthPx_ / WidthPerMargin)),
      textPx_(std::max(MinTextPx, widthPx_ / WidthPerTextPixel))
{
    // A line is one and a half letters high: 17-pixel letters give 25-pixel lines.
    lineHeight_ = textPx_ * 3 / 2;
    // On a 1920-pixel sheet with 4 columns and 8-pixel margins, a tile is (1920 - 5 * 8) / 4 = 470
    // wide.
    const int tileWidth = std::max(1, (widthPx_ - (columns_ + 1) * margin_) / columns_);
    // Rounds width * height / width of the picture to the nearest pixel, in 64 bits so the product
    // cannot overflow: 470 for a 1024x576 picture gives (270720 + 512) / 1024 = 264. An empty
    // picture gives square tiles.
    const int tileHeight =
        picture.isEmpty()
            ? tileWidth
            : std::max(1,
                       int((int64_t(tileWidth) * picture.height() + picture.width() / 2) / picture.width()));
    tile_ = {tileWidth, tileHeight};
    header_ = QRect(margin_, margin_, widthPx_ - 2 * margin_, std::max(headerLines, 0) * lineHeight_);
    // The header's bottom + 1 is its top margin plus its height; each row then takes a tile, its
    // caption line and a margin.
    height_ = header_.bottom() + 1 + margin_ + rows_ * (tile_.height() + lineHeight_ + margin_);
}

// The tiles of a row share what the margins leave, centred when the division leaves pixels over.
QRect TSheetLayout::Tile(int index) const
{
    const int column = index % columns_, row = index / columns_;
    // These are the pixels the integer division of the tile width left over: 1920 wide, 7 columns
    // and 8-pixel margins give tiles of 265 and 1 spare pixel, and half of the spare goes before
    // the first column.
    const int spare = widthPx_ - columns_ * tile_.width() - (columns_ + 1) * margin_;
    const int x = spare / 2 + margin_ + column * (tile_.width() + margin_);
    const int y = header_.bottom() + 1 + margin_ + row * (tile_.height() + lineHeight_ + margin_);
    return {QPoint(x, y), tile_};
}

QRect TSheetLayout::Caption(int index) const
{
    const QRect tile = Tile(index);
    return {tile.left(), tile.bottom() + 1, tile.width(), lineHeight_};
}

QFont TSheetLayout::TextFont() const
{
    QFont font;
    font.setPixelSize(textPx_);
    return font;
}

QImage TSheetLayout::Paint(const QStringList &header, const std::vector<QImage> &tiles,
                           const QStringList &captions) const
{
    QImage sheet(SheetSize(), QImage::Format_RGB888);
    sheet.fill(Background);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(TextFont());
    painter.setPen(HeaderText);
    // Each header entry gets its own line slot, lineHeight_ apart, starting at the header's top.
    for (int line = 0; line < header.size(); ++line)
        painter.drawText(
            QRect(header_.left(), header_.top() + line * lineHeight_, header_.width(), lineHeight_),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, header[line]);
    // Only as many tiles are drawn as both the grid and the list hold. A null image leaves its
    // place background, and a tile of another size is stretched to tile_ without keeping its
    // aspect.
    const int count = std::min<int>(Count(), int(tiles.size()));
    for (int i = 0; i < count; ++i) {
        const QImage &tile = tiles[size_t(i)];
        if (!tile.isNull())
            painter.drawImage(Tile(i), tile.size() == tile_ ? tile
                                                            : tile.scaled(tile_, Qt::IgnoreAspectRatio,
                                                                          Qt::SmoothTransformation));
    }
    painter.setPen(CaptionText);
    // Captions are bounded the same way: neither extra captions nor missing ones go past the grid.
    for (int i = 0; i < std::min<int>(Count(), int(captions.size())); ++i)
        painter.drawText(Caption(i), Qt::AlignCenter | Qt::TextSingleLine, captions[i]);
    return sheet;
}
