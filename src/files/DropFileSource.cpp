/*
 * Packs a list of local files into the desktop's drag and clipboard formats, and reads the first
 * local file back out of such data. MimeData builds a uri list, a copied-files list and plain
 * text. Execute runs a drag with that data, and the clipboard methods put it on the clipboard.
 * FirstFile reads the formats back in that same order. Files must be filled first, since drags and
 * clipboard calls give up on an empty list.
 */
#include "DropFileSource.h"

#include <QClipboard>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace
{

const QString CopiedFilesFormat = QStringLiteral("x-special/gnome-copied-files");

// Each set bit adds its Qt action, so dtCopy|dtMove (3) offers copy and move, and a mask of 0
// offers none.
Qt::DropActions ToDropActions(TDragTypes types)
{
    Qt::DropActions actions;
    if (types & dtCopy)
        actions |= Qt::CopyAction;
    if (types & dtMove)
        actions |= Qt::MoveAction;
    if (types & dtLink)
        actions |= Qt::LinkAction;
    return actions;
}

// A local file named by a path or a file address; empty for anything else.
QString LocalFile(const QString &text)
{
    const QString trimmed = text.trimmed();
    // An absolute path passes as is; anything else counts only if it parses as a file address.
    if (trimmed.startsWith(QLatin1Char('/')))
        return trimmed;
    const QUrl url(trimmed);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

QMimeData *TDropFileSourceW::MimeData(TDragType preferred) const
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    QStringList addresses;
    for (const QString &file : Files) {
        // Relative names are made absolute against the working folder, since a uri must name the
        // file wherever it is dropped.
        urls << QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        addresses << urls.last().toString(QUrl::FullyEncoded);
    }
    data->setUrls(urls);
    data->setText(Files.join(QLatin1Char('\n')));
    // Only dtMove says "cut"; dtLink falls back to "copy".
    const QString verb = preferred == dtMove ? QStringLiteral("cut") : QStringLiteral("copy");
    data->setData(CopiedFilesFormat, (verb + QLatin1Char('\n') + addresses.join(QLatin1Char('\n'))).toUtf8());
    return data;
}

TDragResult TDropFileSourceW::Execute(QWidget *source)
{
    if (Files.isEmpty())
        return DropCancelled;
    auto *drag = new QDrag(source);
    // A drag always labels its copied-files list "copy"; the action the target chooses decides the
    // result instead.
    drag->setMimeData(MimeData(dtCopy));
    switch (drag->exec(ToDropActions(Dragtypes), Qt::CopyAction)) {
    case Qt::CopyAction:
        return DropCopied;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return DropMoved;
    case Qt::LinkAction:
        return DropLinked;
    case Qt::IgnoreAction:
        return DropCancelled;
    default:
        return DropUnknown;
    }
}

bool TDropFileSourceW::PutOnClipboard(TDragType preferred)
{
    if (Files.isEmpty())
        return false;
    QGuiApplication::clipboard()->setMimeData(MimeData(preferred));
    return true;
}

bool TDropFileSourceW::CopyToClipboard()
{
    return PutOnClipboard(dtCopy);
}

bool TDropFileSourceW::CutToClipboard()
{
    return PutOnClipboard(dtMove);
}

QString TDropFileSourceW::FirstFile(const QMimeData &data)
{
    for (const QUrl &url : data.urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    if (data.hasFormat(CopiedFilesFormat)) {
        // "copy" or "cut", then one address a line.
        const QStringList lines = QString::fromUtf8(data.data(CopiedFilesFormat)).split(QLatin1Char('\n'));
        for (qsizetype i = 1; i < lines.size(); ++i)
            if (const QString file = LocalFile(lines[i]); !file.isEmpty())
                return file;
    }
    if (data.hasText())
        return LocalFile(data.text().section(QLatin1Char('\n'), 0, 0));
    return {};
}
