/*
 * Shows a small tag markup in a read-only text browser and turns mouse moves and releases over
 * link text into hint and click callbacks. Split cuts the markup into text runs and tags. Render
 * walks the pieces, building the document while recording the markup position of each shown
 * character and the markup span of each link. LinkAt maps a viewport point to a shown character,
 * then through those two tables to a link index. Font, palette and alignment are read only while
 * rendering, so changes to them show after the next SetRichText.
 */
#include "LinkEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

#include <optional>

namespace
{

// The low byte is red, the middle byte green and the high byte blue; the colour table and the link
// colours are stored this way.
QColor FromBgr(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int(bgr >> 8 & 0xFF), int(bgr >> 16 & 0xFF));
}

// Names match without regard to case, and two of them follow the control's palette. An unknown
// name gives nothing, and Render then leaves the colour unchanged.
std::optional<QColor> NamedColor(const QString &name, const QPalette &palette)
{
    static const std::pair<const char *, uint32_t> names[] = {
        {"RED", 0x0000FF},     {"GREEN", 0x008000},  {"YELLOW", 0x00FFFF},  {"BLUE", 0xFF0000},
        {"BLACK", 0x000000},   {"WHITE", 0xFFFFFF},  {"AQUA", 0xFFFF00},    {"DKGRAY", 0x808080},
        {"OLIVE", 0x008080},   {"PURPLE", 0x800080}, {"FUCHSIA", 0xFF00FF}, {"GRAY", 0x808080},
        {"LIME", 0x00FF00},    {"MAROON", 0x000080}, {"NAVY", 0x800000},    {"LTGRAY", 0xC0C0C0},
        {"MEDGRAY", 0xA4A0A0}, {"SILVER", 0xC0C0C0}, {"TEAL", 0x808000},    {"MONEYGREEN", 0xC0DCC0},
        {"CREAM", 0xF0FBFF},   {"SKYBLUE", 0xF0CAA6}};
    for (const auto &[n, bgr] : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return FromBgr(bgr);
    if (name.compare(QLatin1String("BTNFACE"), Qt::CaseInsensitive) == 0)
        return palette.color(QPalette::Button);
    if (name.compare(QLatin1String("APPWORKSPACE"), Qt::CaseInsensitive) == 0)
        return palette.color(QPalette::Dark);
    return std::nullopt;
}

// One piece of marked-up text: a run of text, or a tag with its name and argument, and where
// it starts and ends in the marked-up text. A run's characters map to `at`... one by one, except
// a literal "<" kept from a broken tag, which is listed in `sources`.
struct Piece {
    bool isTag;
    QString text; // the run, or the tag's name
    QString argument;
    qsizetype at = 0;
    qsizetype end = 0;
    std::vector<qsizetype> sources; // the markup position of each character of a run
};

// For example, "a<b<c>" gives the run "a<b" with sources 0, 1 and 2, spanning 0 to 3, then the tag
// "c" spanning 3 to 6. A "<" with no ">" after it is kept as text too.
std::vector<Piece> Split(const QString &markup)
{
    std::vector<Piece> pieces;
    Piece run{false, {}, {}, 0, 0, {}};
    // flush closes the current run at `at` and starts a new one there. An empty run is not pushed,
    // but its start still moves to `at`.
    const auto flush = [&](qsizetype at) {
        if (!run.text.isEmpty()) {
            run.end = at;
            pieces.push_back(std::exchange(run, Piece{false, {}, {}, at, at, {}}));
        }
        run.at = at;
    };
    qsizetype i = 0;
    while (i < markup.size()) {
        const qsizetype close =
            markup[i] == QLatin1Char('<') ? markup.indexOf(QLatin1Char('>'), i + 1) : qsizetype(-1);
        const qsizetype inner = close < 0 ? -1 : markup.indexOf(QLatin1Char('<'), i + 1);
        // A "<" found before the ">" means this "<" opens no tag; that inner "<" gets its own
        // chance on a later pass.
        if (close < 0 || (inner >= 0 && inner < close)) {
            // Text, or a "<" that opens no tag: shown as it stands, and scanning goes on after it.
            run.sources.push_back(i);
            run.text += markup[i++];
            continue;
        }
        flush(i);
        const QString tag = markup.mid(i + 1, close - i - 1);
        // The name runs up to the first blank and the rest is trimmed: "<COLOR  RED >" gives the
        // name COLOR and the argument RED.
        const qsizetype blank = tag.indexOf(QLatin1Char(' '));
        pieces.push_back({true,
                          blank < 0 ? tag : tag.left(blank),
                          blank < 0 ? QString() : tag.mid(blank + 1).trimmed(),
                          i,
                          close + 1,
                          {}});
        i = close + 1;
        run.at = i;
    }
    flush(i);
    return pieces;
}

bool Is(const Piece &p, const char *name)
{
    // Closing tags are compared with their "/" included, without regard to case.
    return p.text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// An empty or unknown argument keeps the control's own alignment.
Qt::Alignment BreakAlignment(const QString &argument, Qt::Alignment control)
{
    if (argument.compare(QLatin1String("LEFT"), Qt::CaseInsensitive) == 0)
        return Qt::AlignLeft;
    if (argument.compare(QLatin1String("RIGHT"), Qt::CaseInsensitive) == 0)
        return Qt::AlignRight;
    if (argument.compare(QLatin1String("CENTER"), Qt::CaseInsensitive) == 0)
        return Qt::AlignHCenter;
    return control;
}

} // namespace

TLinkEdit::TLinkEdit(QWidget *parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    // Links are not followed by the browser; mouseReleaseEvent hands them to the click handlers.
    setOpenLinks(false);
    // Tracking on the viewport delivers moves with no button held, which the hover hints need.
    viewport()->setMouseTracking(true);
}

QString TLinkEdit::PlainText(const QString &markup)
{
    QString text;
    for (const Piece &p : Split(markup))
        text += !p.isTag ? p.text : Is(p, "BR") ? QStringLiteral("\r\n") : QString();
    return text;
}

void TLinkEdit::SetRichText(const QString &text)
{
    richText_ = text;
    Render();
}

// The style a link replaces and gives back: colour and the four style switches.
struct LinkStyle {
    QBrush foreground;
    int weight;
    bool italic, underline, strikeOut;

    static LinkStyle Of(const QTextCharFormat &f)
    {
        return {f.foreground(), f.fontWeight(), f.fontItalic(), f.fontUnderline(), f.fontStrikeOut()};
    }
    // Only these five properties come back; a size or family changed inside a link persists after
    // it.
    void RestoreIn(QTextCharFormat &f) const
    {
        f.setForeground(foreground);
        f.setFontWeight(weight);
        f.setFontItalic(italic);
        f.setFontUnderline(underline);
        f.setFontStrikeOut(strikeOut);
    }
};

void TLinkEdit::Render()
{
    // Both tables are rebuilt from the markup each time, in step with the cleared document.
    links_.clear();
    markupPositions_.clear();
    document()->clear();
    QTextCursor cursor(document());
    const QFont base = font();
    const QColor baseColor = palette().color(QPalette::Text);
    QTextCharFormat format;
    format.setFont(base);
    format.setForeground(baseColor);
    LinkStyle beforeLink = LinkStyle::Of(format);
    // Tags change `format` for the text that follows. Closers reset to the base rather than the
    // enclosing value, so in "<B><B>x</B>y" the "y" is not bold.
    for (const Piece &p : Split(richText_)) {
        if (!p.isTag) {
            cursor.insertText(p.text, format);
            // Each inserted character appends its markup position, so markupPositions_[k] belongs
            // to document position k.
            markupPositions_.insert(markupPositions_.end(), p.sources.begin(), p.sources.end());
        } else if (Is(p, "BR")) {
            QTextBlockFormat block = cursor.blockFormat();
            block.setAlignment(BreakAlignment(p.argument, alignment()));
            cursor.setBlockFormat(block);
            cursor.insertBlock();
            // A new block takes one document position, so the break records one entry: the BR
            // tag's start.
            markupPositions_.push_back(p.at);
        } else if (Is(p, "B") || Is(p, "/B")) {
            format.setFontWeight(Is(p, "B") ? QFont::Bold : base.weight());
        } else if (Is(p, "I") || Is(p, "/I")) {
            format.setFontItalic(Is(p, "I"));
        } else if (Is(p, "U") || Is(p, "/U")) {
            format.setFontUnderline(Is(p, "U"));
        } else if (Is(p, "S") || Is(p, "/S")) {
            format.setFontStrikeOut(Is(p, "S"));
        } else if (Is(p, "COLOR")) {
            if (auto c = NamedColor(p.argument, palette()))
                format.setForeground(*c);
        } else if (Is(p, "/COLOR")) {
            format.setForeground(baseColor);
        } else if (Is(p, "SIZE")) {
            bool ok = false;
            const int size = p.argument.toInt(&ok);
            format.setFontPointSize(ok ? size : 0);
        } else if (Is(p, "/SIZE")) {
            format.setFontPointSize(base.pointSizeF());
        } else if (Is(p, "FONT")) {
            format.setFontFamilies({p.argument});
        } else if (Is(p, "/FONT")) {
            format.setFontFamilies({base.family()});
        } else if (Is(p, "URL") || Is(p, "MAIL") || Is(p, "LINK")) {
            const LinkKind kind = Is(p, "URL")    ? LinkKind::Url
                                  : Is(p, "MAIL") ? LinkKind::Mail
                                                  : LinkKind::Custom;
            // The style is saved at the opening tag so that closing restores the look from before
            // the link, not the base.
            beforeLink = LinkStyle::Of(format);
            format.setForeground(FromBgr(kind == LinkKind::Url    ? UrlColor
                                         : kind == LinkKind::Mail ? MailColor
                                                                  : LinkColor));
            format.setFontUnderline(true);
            // A link's span starts after its opening tag and, until closed, runs to the end of the
            // markup.
            links_.push_back({kind, p.argument, p.end, richText_.size()});
        } else if (Is(p, "/URL") || Is(p, "/MAIL") || Is(p, "/LINK")) {
            beforeLink.RestoreIn(format);
            // Only the last link is closed, and only while it is still open; a stray closer
            // changes no span. For "<URL x>ab</URL>" the span is 7 to 9.
            if (!links_.empty() && links_.back().end == richText_.size())
                links_.back().end = p.at;
        }
    }
    // The final block has no BR after it, so it takes the control's alignment.
    QTextBlockFormat last = cursor.blockFormat();
    last.setAlignment(alignment());
    cursor.setBlockFormat(last);
}

qsizetype TLinkEdit::MarkupPosition(int shownPosition) const
{
    // A position beyond the recorded characters maps to -1, which matches no link.
    return shownPosition >= 0 && size_t(shownPosition) < markupPositions_.size()
               ? markupPositions_[size_t(shownPosition)]
               : -1;
}

int TLinkEdit::LinkAtShownPosition(int shownPosition) const
{
    const qsizetype at = MarkupPosition(shownPosition);
    // The first link whose span holds the markup position wins; a position of -1 skips the loop.
    for (size_t i = 0; at >= 0 && i < links_.size(); ++i)
        if (links_[i].start <= at && at < links_[i].end)
            return int(i);
    return -1;
}

// The character under the point: the layout gives the nearest gap between characters, which is
// after the character when the point is in its right half.
int TLinkEdit::LinkAt(const QPoint &viewportPos) const
{
    // Adding the scroll offsets turns the viewport point into document coordinates for the
    // layout's hit test.
    const QPoint inDocument =
        viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // ExactHit returns -1 away from text, so blank space shows no link.
    int position = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (position < 0)
        return -1;
    QTextCursor gap(document());
    gap.setPosition(position);
    // For example, a point in the right half of character 3 returns gap 4. That gap's left edge
    // lies right of the point, so the position becomes 3.
    if (position > 0 && cursorRect(gap).left() > viewportPos.x())
        --position;
    return LinkAtShownPosition(position);
}

void TLinkEdit::mouseMoveEvent(QMouseEvent *event)
{
    QTextBrowser::mouseMoveEvent(event);
    const int index = LinkAt(event->position().toPoint());
    // With UseInternalCursor off, the cursor is left to the caller.
    if (UseInternalCursor)
        viewport()->setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QString hint;
    if (index >= 0) {
        const Link &link = links_[size_t(index)];
        // The link's kind picks the handler, which fills `hint`. An empty hint, or no handler,
        // hides any tooltip.
        const HintEvent &handler = link.kind == LinkKind::Url    ? OnUrlHint
                                   : link.kind == LinkKind::Mail ? OnMailHint
                                                                 : OnCustomLinkHint;
        if (handler)
            handler(link.target, hint);
    }
    if (hint.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPosition().toPoint(), hint, this);
}

void TLinkEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QTextBrowser::mouseReleaseEvent(event);
    // Only the release point is tested, so a press elsewhere that ends on a link still fires its
    // click handler.
    const int index = LinkAt(event->position().toPoint());
    if (index < 0)
        return;
    const Link &link = links_[size_t(index)];
    const ClickEvent &handler = link.kind == LinkKind::Url    ? OnUrlClick
                                : link.kind == LinkKind::Mail ? OnMailClick
                                                              : OnCustomLinkClick;
    if (handler)
        handler(link.target);
}
