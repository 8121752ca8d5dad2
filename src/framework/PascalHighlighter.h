#pragma once

#include <QSyntaxHighlighter>

// Colours script text as the script editor does: comments green italic, numbers navy, strings
// purple, symbols blue, reserved words maroon bold, directives green. Line by line; a comment
// that spans lines is coloured on its first line only, which suffices for declarations.
class TPascalHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
  public:
    explicit TPascalHighlighter(QTextDocument *document);

  protected:
    void highlightBlock(const QString &text) override;
};
