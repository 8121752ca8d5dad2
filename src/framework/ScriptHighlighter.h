#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

// The colours of the script editor: comments green italic, compiler directives green, numbers
// navy, strings purple, symbols blue, reserved words maroon bold; the rest keeps the editor's
// text colour. Brace and (* *) comments may span lines. UI thread only.
class TScriptHighlighter : public QSyntaxHighlighter
{
  public:
    explicit TScriptHighlighter(QTextDocument *document);

  protected:
    void highlightBlock(const QString &text) override;

  private:
    enum BlockState { Plain = -1, InBraceComment = 1, InParenComment = 2 };
    // Colours the comment that starts (or goes on) at `from`; returns where it ends, or the
    // line's length when it goes on past it.
    int Comment(const QString &text, int from, BlockState kind);
    int Token(const QString &text, int from);

    QTextCharFormat comment_, directive_, number_, string_, symbol_, reserved_;
};
