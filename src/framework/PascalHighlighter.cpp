/*
 * Colours Pascal source one line at a time: for each block, every rule's pattern is matched across
 * the whole line and its format laid over the matches, rule after rule. Nothing is carried from
 * one block to the next, so a comment or string spanning lines is coloured only on the line where
 * it opens.
 */
#include "PascalHighlighter.h"

#include <QRegularExpression>
#include <QTextCharFormat>

namespace
{

struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
};

QTextCharFormat Format(const QColor &color, bool bold = false, bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(color);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    return format;
}

// Later rules win: a word inside a string or a comment takes the string's or comment's colour.
const std::vector<Rule> &Rules()
{
    static const std::vector<Rule> rules = {
        {QRegularExpression(QStringLiteral("[-+*/=<>:;,.()\\[\\]^@]")), Format(Qt::blue)},
        {QRegularExpression(QStringLiteral("\\$[0-9A-Fa-f]+|\\b\\d+(\\.\\d+)?\\b")),
         Format(QColor(0, 0, 128))},
        {QRegularExpression(
             QStringLiteral("\\b(and|array|begin|case|const|div|do|downto|else|end|except|finally|for|"
                            "function|if|in|mod|nil|not|of|or|procedure|program|record|repeat|set|"
                            "shl|shr|then|to|try|type|until|uses|var|while|with|xor)\\b"),
             QRegularExpression::CaseInsensitiveOption),
         Format(QColor(128, 0, 0), true)},
        {QRegularExpression(QStringLiteral("'[^']*'?")), Format(QColor(128, 0, 128))},
        {QRegularExpression(QStringLiteral("\\{\\$[^}]*\\}?")), Format(QColor(0, 128, 0))},
        {QRegularExpression(QStringLiteral("//.*$|\\{[^$][^}]*\\}?|\\(\\*.*(\\*\\))?")),
         Format(QColor(0, 128, 0), false, true)},
    };
    return rules;
}

} // namespace

TPascalHighlighter::TPascalHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

void TPascalHighlighter::highlightBlock(const QString &text)
{
    for (const Rule &rule : Rules()) {
        for (auto it = rule.pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            setFormat(int(match.capturedStart()), int(match.capturedLength()), rule.format);
        }
    }
}
