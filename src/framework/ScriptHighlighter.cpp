/*
 * Colours one line at a time, token by token; the line's block state carries an unfinished brace
 * or "(*" comment into the next line. highlightBlock resumes such a comment first, then Token
 * colours each token and returns where the next starts, handing both comment kinds to Comment.
 */
#include "ScriptHighlighter.h"

#include <QSet>

namespace
{

// Compared in lower case, so "BEGIN" is coloured like "begin".
const QSet<QString> &ReservedWords()
{
    static const QSet<QString> words = {
        "and",    "array",     "begin",    "case",   "const",  "div",    "do",    "downto", "else",
        "end",    "except",    "exit",     "finally", "for",   "forward", "function", "if", "in",
        "mod",    "not",       "of",       "or",     "out",    "procedure", "raise", "record", "repeat",
        "set",    "shl",       "shr",      "then",   "to",     "try",    "type",  "until",  "var",
        "while",  "with",      "xor",      "break",  "continue", "program", "uses", "unit",
    };
    return words;
}

QTextCharFormat Format(const QColor &color, bool bold = false, bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(color);
    if (bold)
        format.setFontWeight(QFont::Bold);
    format.setFontItalic(italic);
    return format;
}

bool IsSymbol(QChar c)
{
    return QStringLiteral(";:=+-*/<>().,[]^@#").contains(c);
}

} // namespace

TScriptHighlighter::TScriptHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document), comment_(Format(Qt::darkGreen, false, true)), directive_(Format(Qt::darkGreen)),
      number_(Format(QColor(0, 0, 128))), string_(Format(QColor(128, 0, 128))), symbol_(Format(Qt::blue)),
      reserved_(Format(QColor(128, 0, 0), true))
{
}

void TScriptHighlighter::highlightBlock(const QString &text)
{
    // Reset first so that a line without an open comment ends the carry-over; Comment sets the
    // state again when its comment runs past the line, and QSyntaxHighlighter then recolours the
    // following line.
    setCurrentBlockState(Plain);
    int at = 0;
    if (previousBlockState() == InBraceComment || previousBlockState() == InParenComment)
        at = Comment(text, 0, BlockState(previousBlockState()));
    while (at < text.size())
        at = Token(text, at);
}

int TScriptHighlighter::Comment(const QString &text, int from, BlockState kind)
{
    const QString close = kind == InBraceComment ? QStringLiteral("}") : QStringLiteral("*)");
    const int end = text.indexOf(close, from);
    // Without the closing mark the colour runs to the line's end; otherwise through it, so "{ a }
    // x" from 0 stops at 5.
    const int stop = end < 0 ? int(text.size()) : end + int(close.size());
    const bool directive = text.mid(from, 2) == QLatin1String("{$");
    setFormat(from, stop - from, directive ? directive_ : comment_);
    if (end < 0)
        setCurrentBlockState(kind);
    return stop;
}

int TScriptHighlighter::Token(const QString &text, int from)
{
    const QChar c = text[from];
    if (text.mid(from, 2) == QLatin1String("//")) {
        setFormat(from, text.size() - from, comment_);
        return text.size();
    }
    if (c == QLatin1Char('{'))
        return Comment(text, from, InBraceComment);
    if (text.mid(from, 2) == QLatin1String("(*"))
        return Comment(text, from, InParenComment);
    if (c == QLatin1Char('\'')) {
        const int end = text.indexOf(QLatin1Char('\''), from + 1);
        const int stop = end < 0 ? int(text.size()) : end + 1;
        setFormat(from, stop - from, string_);
        return stop;
    }
    // \G anchors each match at `from`, so only a token starting exactly there counts; "$1F" and
    // "2.5e-3" are numbers.
    static const QRegularExpression number(QStringLiteral("\\G(\\$[0-9A-Fa-f]+|\\d+(\\.\\d+)?([eE][+-]?\\d+)?)"));
    static const QRegularExpression word(QStringLiteral("\\G[A-Za-z_]\\w*"));
    if (const auto m = number.match(text, from); m.hasMatch()) {
        setFormat(from, m.capturedLength(), number_);
        return from + m.capturedLength();
    }
    // A word is taken whole, so the digit in "x1" is never coloured as a number; non-reserved
    // words keep the editor's colour.
    if (const auto m = word.match(text, from); m.hasMatch()) {
        if (ReservedWords().contains(m.captured().toLower()))
            setFormat(from, m.capturedLength(), reserved_);
        return from + m.capturedLength();
    }
    if (IsSymbol(c))
        setFormat(from, 1, symbol_);
    // Any other character advances by one: in "x := 10;" the ":", "=" and ";" turn blue singly.
    return from + 1;
}
