/*
 * Builds the program's one image list from SVG resources and maps action ids to positions in it.
 * KImageNames fixes the order, so an image's number is its position there; KActionImages gives
 * each listed action its number and, for two-state actions, the one shown when checked. Acquire
 * and Release keep a user count in file-level state: the first Acquire draws every image and the
 * last Release frees them.
 */
#include "SharedImages.h"

#include "CheckAction.h"
#include "CustomKSActionList.h"

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSvgRenderer>

#include <memory>

Q_LOGGING_CATEGORY(lcImages, "kestrin.framework.images")

namespace
{

// The images in list order; the file managers' image numbers point at 5 to 11.
const char *const KImageNames[] = {
    "grab",       "copy",          "play",          "pause",         "intervallo",   "paste",
    "saveas",     "parentfolder",  "newfile",       "save",          "open",         "close",
    "fullscreen", "mute",          "sound",         "inlay",         "flipvertical", "fliphorizontal",
    "thumbnail",  "imagesettings", "dvinlay",       "inlaysettings", "help",         "script",
    "options",    "about",         "quit",          "backstart",     "backminute",   "backsecond",
    "backframe",  "forwardframe",  "forwardsecond", "forwardminute", "forwardstart", "kestrin",
};

// One action's images, both as positions in KImageNames.
struct ActionImage {
    const char *internalId;
    int image;        // unchecked, or the only one
    int checkedImage; // -1: the same
};

// Several actions share one image, such as the single and tenfold steps; caPlay and caMute change
// image with their checked state.
const ActionImage KActionImages[] = {
    {"naGrab", 0, -1},
    {"naCopy", 1, -1},
    {"caPlay", 2, 3},
    {"caIntervalloShow", 4, -1},
    {"naPasteFile", 5, -1},
    {"waSaveFileAs", 6, -1},
    {"naParentFolder", 7, -1},
    {"naNewFile", 8, -1},
    {"naSaveFile", 9, -1},
    {"waOpenFile", 10, -1},
    {"naCloseFile", 11, -1},
    {"caFullscreen", 12, -1},
    {"caMute", 14, 13},
    {"caInsertTextOn", 15, -1},
    {"caFlipVertical", 16, -1},
    {"caFlipHorizontal", 17, -1},
    {"naShowExtraireFrame", 18, -1},
    {"naShowSaveImagesFrame", 19, -1},
    {"naShowDVIncrustFrame", 20, -1},
    {"naShowIncrustFrame", 21, -1},
    {"caHelp", 22, -1},
    {"caScript", 23, -1},
    {"caOptions", 24, -1},
    {"caAbout", 25, -1},
    {"naQuit", 26, -1},
    {"naReculeDebut", 27, -1},
    {"naReculeTrack", 27, -1},
    {"naReculeMinute", 28, -1},
    {"naRecule10Minutes", 28, -1},
    {"naReculeSeconde", 29, -1},
    {"naRecule10Secondes", 29, -1},
    {"naReculeFrame", 30, -1},
    {"naRecule10Frames", 30, -1},
    {"naAvanceFrame", 31, -1},
    {"naAvance10Frames", 31, -1},
    {"naAvanceSeconde", 32, -1},
    {"naAvance10Secondes", 32, -1},
    {"naAvanceMinute", 33, -1},
    {"naAvance10Minutes", 33, -1},
    {"naAvanceFin", 34, -1},
    {"naAvanceTrack", 34, -1},
    {"naHomePage", 35, -1},
};

// Linear search by exact, case-sensitive id; nullptr for an id not listed.
const ActionImage *FindActionImage(const QString &internalId)
{
    for (const ActionImage &entry : KActionImages)
        if (internalId == QLatin1String(entry.internalId))
            return &entry;
    return nullptr;
}

std::unique_ptr<TSharedImages> theList;
int users = 0;

} // namespace

TSharedImages::TSharedImages()
{
    // Each image is drawn at 22 and 44 pixels; a missing file still appends an empty icon, so the
    // images after it keep their positions.
    for (const char *name : KImageNames)
        images_.append(Render(QString::fromLatin1(name), {ImageSize, 2 * ImageSize}));
}

TSharedImages &TSharedImages::Acquire()
{
    if (!theList)
        theList.reset(new TSharedImages);
    ++users;
    return *theList;
}

void TSharedImages::Release()
{
    // A Release with no users left does nothing, so the count never goes below zero.
    if (users > 0 && --users == 0)
        theList.reset();
}

int TSharedImages::UserCount()
{
    return users;
}

QIcon TSharedImages::Icon(int index) const
{
    return index >= 0 && index < Count() ? images_.at(index) : QIcon();
}

int TSharedImages::ImageIndexOf(const QString &internalId, bool checked)
{
    const ActionImage *entry = FindActionImage(internalId);
    if (!entry)
        return -1;
    // caMute gives 13 when checked and 14 otherwise; an entry whose checked image is -1 gives its
    // only image either way.
    return checked && entry->checkedImage >= 0 ? entry->checkedImage : entry->image;
}

QIcon TSharedImages::ActionIcon(const QString &internalId, bool checked) const
{
    return Icon(ImageIndexOf(internalId, checked));
}

void TSharedImages::AssignImages(TCustomKSActionList &list) const
{
    list.Images = images_;
    for (TCustomAbstractAction *action : list.Actions()) {
        // Actions absent from the table keep whatever image they already have.
        if (!FindActionImage(action->InternalId))
            continue;
        if (auto *check = qobject_cast<TCheckAction *>(action)) {
            check->SetFalseImageIndex(ImageIndexOf(action->InternalId, false));
            check->SetTrueImageIndex(ImageIndexOf(action->InternalId, true));
        } else {
            action->SetImageIndex(ImageIndexOf(action->InternalId));
        }
        action->setIcon(Icon(action->ImageIndex()));
    }
}

QIcon TSharedImages::ProgramIcon()
{
    return Render(QStringLiteral("kestrin"), {16, 22, 32, 48, 64, 128, 256});
}

// The outlines are drawn in "currentColor", which becomes the palette's text colour.
QIcon TSharedImages::Render(const QString &name, std::initializer_list<int> sizes)
{
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcImages) << "The image" << name << "is missing:" << file.errorString();
        return QIcon();
    }
    // The colour is read when drawing, so images drawn earlier keep the old colour after a palette
    // change.
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    QByteArray svg = file.readAll();
    svg.replace("currentColor", ink.name().toLatin1());
    QSvgRenderer renderer(svg);
    QIcon icon;
    for (const int size : sizes) {
        // Starts transparent so only the outlines show; the renderer scales the drawing to fill
        // each square pixmap.
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
