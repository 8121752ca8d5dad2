/*
 * Keeps an INI file as a list of lines and edits it in memory. The constructor decodes the file
 * and makes the root section current; section_ holds the index of the current section's header
 * line and currentPath_ its key path, both moved by OpenKey and CloseKey. Reads and writes search
 * only the lines of the current section. Each edit that changes a line sets changed_, a successful
 * Flush clears it, and the destructor flushes only while it is set.
 */
#include "IniPreferencesMan.h"
#include "FrameworkLog.h"

#include "platform/core/AtomicFile.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>

namespace
{

// An empty path gives "[]", "ShowForm\FormSave" gives "[ShowForm\FormSave]".
QString Header(const QString &path)
{
    return QLatin1Char('[') + path + QLatin1Char(']');
}

bool IsHeader(const QString &line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

// The file's own byte order mark is taken off here; a second one is text and is kept (the
// decoders would otherwise drop it too, and each rewrite would lose one more).
QString Decode(QStringDecoder::Encoding encoding, const QByteArray &bytes)
{
    // ConvertInitialBom makes the decoder keep a leading byte-order mark as a character;
    // DecodeText has already cut off the file's own mark, so only a second one reaches the
    // decoder.
    return QStringDecoder(encoding, QStringDecoder::Flag::ConvertInitialBom)(bytes);
}

QString DecodeText(const QByteArray &bytes)
{
    // The marks are tested in turn: bytes FF FE 41 00 decode as UTF-16 LE to "A".
    if (bytes.startsWith("\xFF\xFE"))
        return Decode(QStringDecoder::Utf16LE, bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return Decode(QStringDecoder::Utf16BE, bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Decode(QStringDecoder::Utf8, bytes.mid(3));
    // Without a mark the whole file is tried as UTF-8; one invalid sequence, such as a lone byte
    // E9, makes the whole file read as Latin-1, where E9 is "é".
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

// Floating numbers use the user's decimal separator, never group digits, and are written with
// as many digits as read back the same number.
QLocale NumberLocale()
{
    QLocale locale;
    // RejectGroupSeparator makes reading fail on grouped digits such as "1,234.5" in an English
    // locale, which ReadFloat then reads as 0.
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

QStringList TIniPreferencesMan::DecodeLines(const QByteArray &bytes)
{
    const QString text = DecodeText(bytes);
    QStringList lines;
    qsizetype start = 0;
    // "a\r\nb\rc\n" gives "a", "b", "c" with no empty last line; "a\n\nb" gives "a", "", "b",
    // keeping the empty line that ends a section.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR followed by LF ends one line, not two.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A last line without a line end is kept.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

TIniPreferencesMan::TIniPreferencesMan(const QString &fileName) : fileName_(fileName)
{
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
        lines_ = DecodeLines(file.readAll());
    // The root header lets reads and writes at the root work on a missing or unreadable file.
    if (lines_.isEmpty()) // a new or empty file starts with the root section
        lines_ = {QStringLiteral("[]")};
    section_ = FindHeader(QString());
}

TIniPreferencesMan::~TIniPreferencesMan()
{
    // Without a change the file is not rewritten, so reading alone never touches it.
    if (changed_)
        Flush();
}

bool TIniPreferencesMan::Flush()
{
    // The mark FF FE comes first, then each line and CRLF as UTF-16 code units.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QString &line : lines_) {
        const QString withEnd = line + QLatin1String("\r\n");
        bytes.append(reinterpret_cast<const char *>(withEnd.utf16()), withEnd.size() * 2);
    }
    QString reason;
    if (AtomicFile::Write(fileName_, bytes, reason)) {
        // On failure changed_ stays set, so the destructor tries again.
        changed_ = false;
        return true;
    }
    qCWarning(lcFramework).noquote() << "Cannot save the settings file" << fileName_ << "-" << reason;
    return false;
}

qsizetype TIniPreferencesMan::FindHeader(const QString &path) const
{
    const QString header = Header(path);
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].compare(header, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TIniPreferencesMan::SectionEnd() const
{
    // With lines "[]", "a=1", "", "[X]" and the root current, the section ends at index 2.
    qsizetype i = section_ + 1;
    while (i < lines_.size() && !lines_[i].isEmpty() && !IsHeader(lines_[i]))
        ++i;
    return i;
}

QString TIniPreferencesMan::NameOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // "a=b=c" has the name "a"; a line without '=' has no name, and since FindValue refuses empty
    // names, it is never found.
    return eq < 0 ? QString() : line.left(eq);
}

qsizetype TIniPreferencesMan::FindValue(const QString &name) const
{
    // section_ is -1 after CloseKey reached a path with no header.
    if (section_ < 0 || name.isEmpty())
        return -1;
    const qsizetype end = SectionEnd();
    for (qsizetype i = section_ + 1; i < end; ++i)
        if (NameOf(lines_[i]).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TIniPreferencesMan::GetValueNames(QStringList &list)
{
    if (section_ < 0)
        return false;
    const qsizetype end = SectionEnd();
    for (qsizetype i = section_ + 1; i < end; ++i)
        if (const QString name = NameOf(lines_[i]); !name.isEmpty())
            list.append(name);
    return true;
}

bool TIniPreferencesMan::GetKeyNames(QStringList &list)
{
    // Direct subkeys only, as the registry backend lists them; a deeper section also names the
    // subkey it lies in.
    const QString prefix =
        currentPath_.isEmpty() ? QStringLiteral("[") : QLatin1Char('[') + currentPath_ + QLatin1Char('\\');
    QStringList found;
    for (const QString &line : lines_) {
        if (!IsHeader(line) || line.size() <= prefix.size() + 1 ||
            !line.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const QString child =
            line.mid(prefix.size(), line.size() - prefix.size() - 1).section(QLatin1Char('\\'), 0, 0);
        // A subkey seen again in another spelling of case is listed once, in its first spelling.
        if (!child.isEmpty() && !found.contains(child, Qt::CaseInsensitive))
            found.append(child);
    }
    list.append(found);
    return true;
}

bool TIniPreferencesMan::OpenKey(const QString &name, bool create)
{
    const QString path = ChildPath(name);
    qsizetype header = FindHeader(path);
    // The new header is appended after an empty line, so the previous section's values end before
    // it.
    if (header < 0 && create) {
        lines_.append(QString());
        lines_.append(Header(path));
        header = lines_.size() - 1;
        changed_ = true;
    }
    // A key that does not exist and is not created leaves the current key unchanged.
    if (header < 0)
        return false;
    currentPath_ = path;
    section_ = header;
    return true;
}

bool TIniPreferencesMan::CloseKey()
{
    // The parent's header may be missing, leaving section_ at -1 and failing reads and writes
    // until a key is opened.
    currentPath_ = ParentPath();
    section_ = FindHeader(currentPath_);
    return section_ >= 0;
}

bool TIniPreferencesMan::WriteString(const QString &name, const QString &text)
{
    if (section_ < 0 || name.isEmpty())
        return false;
    const QString line = name + QLatin1Char('=') + text;
    // A new value goes at the end of the section; an identical line leaves changed_ as it was.
    if (const qsizetype i = FindValue(name); i < 0)
        lines_.insert(SectionEnd(), line);
    else if (lines_[i] != line)
        lines_[i] = line;
    else
        return true;
    changed_ = true;
    return true;
}

bool TIniPreferencesMan::ReadString(const QString &name, QString &text)
{
    const qsizetype i = FindValue(name);
    if (i < 0)
        return false;
    // Everything after the first '=' is the text, untrimmed: "a=b=c" reads "b=c".
    text = lines_[i].mid(lines_[i].indexOf(QLatin1Char('=')) + 1);
    return true;
}

bool TIniPreferencesMan::DeleteValue(const QString &name)
{
    const qsizetype i = FindValue(name);
    if (i < 0)
        return false;
    lines_.removeAt(i);
    changed_ = true;
    return true;
}

bool TIniPreferencesMan::WriteBool(const QString &name, bool b)
{
    return WriteString(name, b ? QStringLiteral("True") : QStringLiteral("False"));
}

bool TIniPreferencesMan::ReadBool(const QString &name, bool &b)
{
    QString text;
    if (!ReadString(name, text))
        return false;
    // Only "True" and "False" exactly, case included; any other text fails and leaves `b`
    // unchanged.
    if (text == QLatin1String("True"))
        b = true;
    else if (text == QLatin1String("False"))
        b = false;
    else
        return false;
    return true;
}

bool TIniPreferencesMan::WriteInteger(const QString &name, int n)
{
    return WriteString(name, QString::number(n));
}

bool TIniPreferencesMan::ReadInteger(const QString &name, int &n)
{
    QString text;
    if (!ReadString(name, text))
        return false;
    bool ok = false;
    // Unlike ReadBool, text that is no number still succeeds, as 0: " 12 " reads 12, "x" reads 0.
    const int value = text.trimmed().toInt(&ok);
    n = ok ? value : 0;
    return true;
}

bool TIniPreferencesMan::WriteFloat(const QString &name, double x)
{
    // The shortest digits that read back the same number: 0.1 is written "0.1", or "0,1" where the
    // decimal separator is a comma.
    return WriteString(name, NumberLocale().toString(x, 'g', QLocale::FloatingPointShortest));
}

bool TIniPreferencesMan::ReadFloat(const QString &name, double &x)
{
    QString text;
    if (!ReadString(name, text))
        return false;
    bool ok = false;
    const double value = NumberLocale().toDouble(text.trimmed(), &ok);
    // Text that is no number reads as 0 and still succeeds.
    x = ok ? value : 0;
    return true;
}
