#pragma once

#include <QTextBrowser>

#include <functional>
#include <vector>

// A read-only rich label whose text carries a small tag markup: <b> <i> <u> <s> and their
// closing tags, <color NAME>, <size N>, <font NAME>, <br [LEFT|RIGHT|CENTER]>, and three kinds of
// link, <url TARGET>, <mail TARGET>, <link TARGET>, each closed by its "/" tag. Tag names and
// arguments ignore case; a link's target keeps its case. Colours are 0x00BBGGRR values. Over a
// link the pointer shows the hand and the link's hint; releasing a button on it calls its click
// event with the target. UI thread only.
class TLinkEdit : public QTextBrowser
{
    Q_OBJECT
  public:
    enum class LinkKind { Url, Mail, Custom };
    using HintEvent = std::function<void(const QString &link, QString &hint)>;
    using ClickEvent = std::function<void(const QString &link)>;

    explicit TLinkEdit(QWidget *parent = nullptr);

    const QString &RichText() const { return richText_; }
    void SetRichText(const QString &text);

    uint32_t UrlColor = 0x800000;
    uint32_t MailColor = 0x800000;
    uint32_t LinkColor = 0x800000;
    bool UseInternalCursor = true;
    HintEvent OnUrlHint, OnMailHint, OnCustomLinkHint;
    ClickEvent OnUrlClick, OnMailClick, OnCustomLinkClick;

    // The text as shown: tags removed, each BR a CR LF.
    static QString PlainText(const QString &markup);

    struct Link {
        LinkKind kind;
        QString target;
        // The marked-up text between the opening tag's ">" and the closing tag's "<" (the end of
        // the text when the link is not closed).
        qsizetype start, end;
    };
    const std::vector<Link> &Links() const { return links_; }
    // The position in the marked-up text of a position in the shown text (each line break counts
    // as one); -1 outside it.
    qsizetype MarkupPosition(int shownPosition) const;
    // The link holding a shown position, or the link under a point of the viewport; -1 for none.
    int LinkAtShownPosition(int shownPosition) const;
    int LinkAt(const QPoint &viewportPos) const;

  protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

  private:
    void Render();

    QString richText_;
    std::vector<Link> links_;
    std::vector<qsizetype> markupPositions_; // one per shown position
};
