#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// The effects a drag of files offers to the place it is dropped on.
enum TDragType : unsigned { dtCopy = 1, dtMove = 2, dtLink = 4 };
using TDragTypes = unsigned; // a mask of TDragType

enum TDragResult { DropCopied, DropMoved, DropLinked, DropCancelled, DropOutOfMemory, DropUnknown };

// A list of files the user can drag out of the program, onto a file manager or any other
// application that takes files, or put on the clipboard. The desktop's formats carry them: a
// uri list, the file managers' copied-files list and the plain paths. UI thread only.
class TDropFileSourceW : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    QStringList Files;
    TDragTypes Dragtypes = dtCopy;

    // Runs the drag from `source` until the files are dropped or the drag is given up. Nothing
    // happens without files (DropCancelled).
    TDragResult Execute(QWidget *source);
    // The files on the clipboard, to be copied or moved by whoever pastes them; false without files.
    bool CopyToClipboard();
    bool CutToClipboard();

    // The files as the desktop's formats: the copied-files list says "copy" or "cut".
    QMimeData *MimeData(TDragType preferred) const;

    // The first local file a drop or the clipboard holds: from a uri list, a copied-files list or
    // a plain path (or file address) on its first line; empty when there is none.
    static QString FirstFile(const QMimeData &data);

  private:
    bool PutOnClipboard(TDragType preferred);
};
