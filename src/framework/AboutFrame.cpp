/*
 * Builds the fixed-size about page by hand: a program picture in each top corner, the title
 * between them, a sunken rule down the left, the marked-up information text and the close link at
 * the bottom right. The constructor only places and styles these widgets and leaves their texts
 * empty. Rebuild fills the title, the information text with its credits, and the close link, and
 * can run again to refresh them. Link clicks open their address through the desktop shell.
 */
#include "AboutFrame.h"

#include "KSAppliMan.h"
#include "LinkEdit.h"
#include "ProgramIdentity.h"
#include "SharedImages.h"

#include "platform/shell/DesktopShell.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>

namespace
{

// The page's fixed size in pixels; every geometry below is computed from these two, PictureSize
// and Margin.
constexpr int FrameWidth = 626;
constexpr int FrameHeight = 357;
constexpr int PictureSize = 64;
constexpr int Margin = 16;
const QColor TitleColor(0x80, 0, 0); // maroon

// A label placed at `left`, Margin from the top, showing the program icon PictureSize pixels
// square; it is created with `parent` as its parent, and the constructor drops the returned
// pointer.
QLabel *NewPicture(QWidget *parent, int left)
{
    auto *picture = new QLabel(parent);
    picture->setGeometry(left, Margin, PictureSize, PictureSize);
    picture->setPixmap(TSharedImages::ProgramIcon().pixmap(PictureSize, PictureSize));
    return picture;
}

// Lets the page's background show through a link field and turns off both scroll bars, so the text
// reads like a label.
void Transparent(TLinkEdit *edit)
{
    QPalette look = edit->palette();
    look.setColor(QPalette::Base, Qt::transparent);
    edit->setPalette(look);
    edit->viewport()->setAutoFillBackground(false);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

} // namespace

TAboutFrame::TAboutFrame(QWidget *parent)
    : QFrame(parent), title_(new QLabel(this)), information_(new TLinkEdit(this)),
      closeLink_(new TLinkEdit(this))
{
    setFixedSize(FrameWidth, FrameHeight);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    NewPicture(this, Margin);
    // The right picture's left edge is 626 - 16 - 64 = 546, so it ends one Margin from the right
    // edge, mirroring the left one.
    NewPicture(this, FrameWidth - Margin - PictureSize);

    // titleLeft is 2 × 16 + 64 = 96: past the left picture and a margin. The title's width, 626 -
    // 2 × 96 = 434, leaves the same room on the right for the other picture.
    const int titleLeft = 2 * Margin + PictureSize;
    title_->setGeometry(titleLeft, Margin, FrameWidth - 2 * titleLeft, PictureSize);
    title_->setAlignment(Qt::AlignCenter);
    QFont big = title_->font();
    big.setPointSize(22);
    big.setBold(true);
    title_->setFont(big);
    QPalette look = title_->palette();
    look.setColor(QPalette::WindowText, TitleColor);
    title_->setPalette(look);
    auto *shadow = new QGraphicsDropShadowEffect(title_);
    shadow->setColor(Qt::white);
    shadow->setOffset(1, 1);
    // A sharp white copy one pixel down and right of the maroon text, with no blur, gives the
    // title a raised look.
    shadow->setBlurRadius(0);
    title_->setGraphicsEffect(shadow);

    // textTop is also 96: the rule and the text start a margin below the pictures.
    const int textTop = 2 * Margin + PictureSize;
    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Sunken);
    // The rule stands at x 80, a margin left of the text column, and runs 357 - 96 - 16 = 245
    // pixels down.
    rule->setGeometry(titleLeft - Margin, textTop, 2, FrameHeight - textTop - Margin);

    // The information text is 626 - 96 - 16 = 514 wide and 357 - 96 - 48 - 40 = 173 high, which
    // keeps the bottom strip free for the close link.
    information_->setGeometry(titleLeft, textTop, FrameWidth - titleLeft - Margin,
                              FrameHeight - textTop - 3 * Margin - 40);
    Transparent(information_);
    // Clicking a link opens its address through the desktop shell; hovering over a link shows the
    // bare address as its hint.
    information_->OnUrlClick = [](const QString &address) { DesktopShell::OpenAddress(address); };
    information_->OnUrlHint = [](const QString &address, QString &hint) { hint = address; };

    // A 180 by 40 box in the bottom-right corner, one margin in from both edges.
    closeLink_->setGeometry(FrameWidth - Margin - 180, FrameHeight - Margin - 40, 180, 40);
    QFont font = closeLink_->font();
    font.setPointSize(8);
    font.setBold(true);
    font.setItalic(true);
    closeLink_->setFont(font);
    Transparent(closeLink_);
    QPalette linkLook = closeLink_->palette();
    linkLook.setColor(QPalette::Text, TitleColor);
    closeLink_->setPalette(linkLook);
}

QString TAboutFrame::InformationText(const QStringList &titreUses, const QStringList &urlUses)
{
    QString text = QStringLiteral("<b>Kestrin</b> takes still images out of videos: frame by frame, with "
                                  "their date and timecode, one at a time or a whole series.<br><br>"
                                  "Written by <b>%1</b>. Last update: %2.<br><br>"
                                  "Visit the <url %3>home page</url>, read the <url %4>documentation</url> "
                                  "and contribute to the <url %5>forum</url>.<br><br>")
                       .arg(ProgramIdentity::Maker(), ProgramIdentity::ReleaseDate(), TKSAppliMan::HomePage(),
                            TKSAppliMan::DocumentationPage(), TKSAppliMan::ForumPage());
    // With no credited components, the text ends after the links, with no "It uses" sentence.
    if (titreUses.isEmpty())
        return text;
    QStringList credits;
    // Each title is linked to the address at the same index; QStringList::value gives an empty
    // address when urlUses is shorter, and extra addresses are ignored. For titles A, B and
    // addresses x, y the sentence reads "It uses <url x>A</url>, <url y>B</url>."
    for (qsizetype i = 0; i < titreUses.size(); ++i)
        credits << QStringLiteral("<url %1>%2</url>").arg(urlUses.value(i), titreUses[i]);
    return text + QStringLiteral("It uses ") + credits.join(QStringLiteral(", ")) +
           QStringLiteral(".<br><br>");
}

void TAboutFrame::Rebuild(const QStringList &titreUses, const QStringList &urlUses)
{
    title_->setText(ProgramIdentity::Title());
    information_->SetRichText(InformationText(titreUses, urlUses));
    // The close link names F11, the shortcut the catalogue gives caAbout.
    closeLink_->SetRichText(TKSAppliMan::CloseLinkText(QStringLiteral("F11"), TKSAppliMan::CloseAboutLink));
}
