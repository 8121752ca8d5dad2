// The rich label: positions under the mouse map back to the marked-up text, links answer hints
// and clicks, and the styles a link replaces come back after it.
#include "framework/LinkEdit.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextBlock>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{

// The left button released over the middle of shown character `position` (or a bare move).
void MouseOn(TLinkEdit &edit, int position, QEvent::Type type)
{
    // Takes the midpoint between the left edges of this character and the next; when the next is
    // not to the right, as at a line end, it uses left+2.
    QTextCursor cursor(edit.document());
    cursor.setPosition(position);
    const QRect left = edit.cursorRect(cursor);
    cursor.setPosition(position + 1);
    const int right = edit.cursorRect(cursor).left();
    const QPointF at(right > left.left() ? (left.left() + right) / 2.0 : left.left() + 2, left.center().y());
    const bool move = type == QEvent::MouseMove;
    QMouseEvent event(type, at, edit.viewport()->mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    // The event goes to the viewport, because that is where QTextEdit receives mouse input.
    QCoreApplication::sendEvent(edit.viewport(), &event);
}

// Adjacent characters with equal formats share one fragment, so the list holds one entry per run
// of formatting.
QList<QTextCharFormat> Formats(const QTextBlock &block)
{
    QList<QTextCharFormat> formats;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        formats.append(it.fragment().charFormat());
    return formats;
}

TEST(LinkEdit, ShownPositionsMapBackToTheMarkedUpTextAndFindTheirLink)
{
    TLinkEdit edit;
    //                 0         1         2         3         4
    //                 012345678901234567890123456789012345678901234
    edit.SetRichText("a<b>b</b><br CENTER><url X>cd</url>e<link Y>f");
    // Tags disappear from the shown text, and <br CENTER> becomes a line break.
    EXPECT_EQ(edit.document()->toPlainText(), "ab\ncdef");
    const struct {
        int shown;
        qsizetype markup;
        int link;
    } cases[] = {
        {0, 0, -1},  {1, 4, -1}, {2, 9, -1},              // the line break stands for its tag
        {3, 27, 0},  {4, 28, 0}, {5, 35, -1}, {6, 44, 1}, // an unclosed link runs to the end
        {7, -1, -1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(edit.MarkupPosition(c.shown), c.markup) << c.shown;
        EXPECT_EQ(edit.LinkAtShownPosition(c.shown), c.link) << c.shown;
    }
}

TEST(LinkEdit, MouseOverALinkShowsItsHintAndHandAndAReleaseClicksIt)
{
    TLinkEdit edit;
    edit.resize(400, 100);
    edit.SetRichText("go <url http://A.org/>web</url> or <mail me@b.org>mail</mail> or <link Close>x</link>");
    edit.show();
    QStringList calls;
    // Each handler receives the link target, and the hint handlers fill in the text shown.
    edit.OnUrlHint = [&](const QString &link, QString &hint) { hint = "visit " + link; };
    edit.OnMailHint = [&](const QString &link, QString &hint) { hint = "write to " + link; };
    edit.OnUrlClick = [&](const QString &link) { calls << "url " + link; };
    edit.OnMailClick = [&](const QString &link) { calls << "mail " + link; };
    edit.OnCustomLinkClick = [&](const QString &link) { calls << "link " + link; };
    const QString shown = edit.document()->toPlainText();
    const int web = int(shown.indexOf("web")), mail = int(shown.indexOf("mail")), x = int(shown.indexOf('x'));

    // web+1 is the middle letter of "web", inside the url link.
    MouseOn(edit, web + 1, QEvent::MouseMove);
    EXPECT_EQ(QToolTip::text(), "visit http://A.org/");
    EXPECT_EQ(edit.viewport()->cursor().shape(), Qt::PointingHandCursor);
    MouseOn(edit, mail, QEvent::MouseMove);
    EXPECT_EQ(QToolTip::text(), "write to me@b.org");
    MouseOn(edit, 0, QEvent::MouseMove);
    EXPECT_EQ(edit.viewport()->cursor().shape(), Qt::ArrowCursor);

    // Releases at 0 and at web+3, the space after "web", fall outside every link, so only three
    // clicks are recorded, in order.
    for (int at : {0, web, mail + 3, x, web + 3})
        MouseOn(edit, at, QEvent::MouseButtonRelease);
    EXPECT_EQ(calls, QStringList({"url http://A.org/", "mail me@b.org", "link Close"}));
}

TEST(LinkEdit, EveryTagSetsItsAttributeAndTheEndOfALinkRestoresTheStyleBeforeIt)
{
    TLinkEdit edit;
    QFont font = edit.font();
    font.setPointSize(10);
    edit.setFont(font);
    edit.SetRichText("<color MAROON><i>a<url u>b<b>c</url>d</i><color nosuch>e</color><size 14>f</size>g"
                     "<size big>h</size><s><u>i</s></u><color skyblue>j<color btnface>k");
    // Each letter a to k gets its own fragment.
    const QList<QTextCharFormat> f = Formats(edit.document()->firstBlock());
    ASSERT_EQ(f.size(), 11) << edit.document()->toPlainText().toStdString();
    EXPECT_EQ(f[0].foreground().color(), QColor(0x80, 0, 0));
    EXPECT_TRUE(f[0].fontItalic());
    // Inside the url, the link's colour and underline replace maroon.
    EXPECT_EQ(f[1].foreground().color(), QColor(0, 0, 0x80));
    EXPECT_TRUE(f[1].fontUnderline());
    EXPECT_EQ(f[2].fontWeight(), QFont::Bold);
    // After </url>, the colour and italic from before the link return, and the bold and underline
    // begun inside it are dropped, though </b> never came.
    EXPECT_EQ(f[3].foreground().color(), QColor(0x80, 0, 0)) << "maroon again after the link";
    EXPECT_NE(f[3].fontWeight(), QFont::Bold) << "the bold begun inside the link ends with it";
    EXPECT_FALSE(f[3].fontUnderline());
    EXPECT_TRUE(f[3].fontItalic());
    EXPECT_EQ(f[4].foreground().color(), QColor(0x80, 0, 0)) << "an unknown colour changes nothing";
    EXPECT_EQ(f[5].fontPointSize(), 14);
    EXPECT_EQ(f[6].fontPointSize(), 10);
    // A size that is not a number sets point size 0.
    EXPECT_EQ(f[7].fontPointSize(), 0) << "not a number";
    // The tags close in a different order than they opened, yet both effects still apply to 'i'.
    EXPECT_TRUE(f[8].fontStrikeOut());
    EXPECT_TRUE(f[8].fontUnderline());
    EXPECT_EQ(f[9].foreground().color(), QColor(0xA6, 0xCA, 0xF0));
    // btnface takes the widget palette's Button colour.
    EXPECT_EQ(f[10].foreground().color(), edit.palette().color(QPalette::Button));
}

} // namespace
