#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <vector>

// Where the parts of a contact sheet go, and the sheet painted from them: a header of text lines
// on top, then the tiles row by row, left to right, each with its position text centred under
// it. Every tile has the proportions of the picture as shown (display aspect, upright), and the
// sheet is exactly `widthPx` wide; its height follows from the rows. Margins and letters grow
// with the width, so a wide sheet reads like a narrow one.
//
// Pure: nothing but the arguments; any thread may call it.
class TSheetLayout
{
  public:
    // The smallest and largest settings the layout is made for (the stored settings are kept
    // within them).
    static constexpr int MaxColumns = 16;
    static constexpr int MaxRows = 16;
    static constexpr int MinWidthPx = 320;
    static constexpr int MaxWidthPx = 7680;

    // `picture`: the size of one picture as shown; `headerLines`: how many lines the header has.
    TSheetLayout(int columns, int rows, int widthPx, const QSize &picture, int headerLines);

    int Count() const { return columns_ * rows_; }
    QSize SheetSize() const { return {widthPx_, height_}; }
    QRect Header() const { return header_; }
    // Tile `index` (0 = top left), and the line under it for its position text.
    QRect Tile(int index) const;
    QRect Caption(int index) const;

    // The sheet with `header` (one entry a line), `tiles` scaled into their places and their
    // `captions`; a tile missing from the list stays background.
    QImage Paint(const QStringList &header, const std::vector<QImage> &tiles,
                 const QStringList &captions) const;

  private:
    QFont TextFont() const;

    int columns_, rows_, widthPx_;
    int margin_, lineHeight_, textPx_;
    QSize tile_;
    QRect header_;
    int height_;
};
