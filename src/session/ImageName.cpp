/*
 * Builds the parts of grabbed-image paths by plain string work. Compose joins the root, the number
 * or time stamp and the extension, while WithSuffix and WithTag insert text before an existing
 * extension. Only DefaultPicturesFolder and FindSaveFolderView consult the file system.
 */
#include "ImageName.h"

#include "media/PositionText.h"
#include "platform/shell/DesktopShell.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace ImageName
{

namespace
{

// No file system takes a longer name, so more padding could only make the write fail.
constexpr int MaxPadding = 255;

// The file name without its folder and without everything from its last ".".
QString VideoName(const QString &videoPath)
{
    // Only '/' counts as a separator; without one, lastIndexOf gives -1 and the whole path is
    // kept. "/v/clip.final.mp4" gives "clip.final", and ".hidden" gives an empty name.
    const QString name = videoPath.mid(videoPath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// The first `length` characters, never ending inside a surrogate pair.
QString FirstCharacters(const QString &text, int length)
{
    if (length <= 0)
        return {};
    if (length >= text.size())
        return text;
    // If the last kept unit opens a surrogate pair, its low half would be cut off, so the whole
    // pair is dropped and the result is one unit shorter.
    const bool splitsPair = text.at(length - 1).isHighSurrogate();
    return text.left(splitsPair ? length - 1 : length);
}

bool IsExistingFolder(const QString &folder)
{
    return QFileInfo(folder).isDir();
}

} // namespace

QString Root(int nomFichierImage, const QString &defaultRacine, const QString &videoPath,
             bool limiterLongueur, int racineLength)
{
    if (nomFichierImage != 1)
        return defaultRacine;
    const QString name = VideoName(videoPath);
    return limiterLongueur ? FirstCharacters(name, racineLength) : name;
}

QString NumberText(int number, int digits)
{
    // The precision sets the fewest digits: 7 with 3 gives "007", while 12345 with 3 stays
    // "12345". The lower bound of 1 keeps 0 printed as "0", since a precision of 0 prints nothing
    // for zero.
    return QString::asprintf("%.*d", std::clamp(digits, 1, MaxPadding), number);
}

QString TimeStampText(int64_t position, int64_t frameDuration)
{
    return PositionText(position, frameDuration).replace(QLatin1Char(':'), QLatin1Char('.'));
}

QString FolderWithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

SnapshotWriter::Format FormatOf(int imageExtension)
{
    using Format = SnapshotWriter::Format;
    // Settings 1, 3 or any unknown value give JPEG.
    return imageExtension == 0 ? Format::Bmp : imageExtension == PngSetting ? Format::Png : Format::Jpeg;
}

QString Compose(const QString &folder, const QString &root, const QString &suffix, SnapshotWriter::Format format)
{
    // Indexed by int(format), so this order must match the Format values Bmp, Jpeg and Png as 0, 1
    // and 2.
    static const QLatin1String extensions[] = {QLatin1String(".bmp"), QLatin1String(".jpg"), QLatin1String(".png")};
    return FolderWithSeparator(folder) + root + QLatin1Char('_') + suffix + extensions[int(format)];
}

QString WithSuffix(const QString &path, int number)
{
    return WithTag(path, QLatin1Char('_') + QString::number(number));
}

QString WithTag(const QString &path, const QString &tag)
{
    const QFileInfo file(path);
    // The suffix comes only from the file name after its last '.', so "a.d/file" has none and the
    // tag is appended at the end.
    const QString extension = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    return path.chopped(extension.size()) + tag + extension;
}

QString DefaultPicturesFolder()
{
    // A found folder is returned as DesktopShell gives it; only the home fallback has a separator
    // added.
    for (const QString &folder : {DesktopShell::PicturesFolder(), DesktopShell::DocumentsFolder()})
        if (IsExistingFolder(folder))
            return folder;
    return FolderWithSeparator(QDir::homePath());
}

SaveFolderView FindSaveFolderView(const QString &nextImagePath, const QString &folder, const QString &root)
{
    if (QFileInfo::exists(nextImagePath))
        return {SaveFolderView::SelectFile, nextImagePath};
    const QString withSeparator = FolderWithSeparator(folder);
    // Compared as text rather than as a wildcard pattern, so brackets or stars in the root
    // match only themselves.
    const QString prefix = root + QLatin1Char('_');
    const QStringList entries =
        QDir(withSeparator)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // Entries come sorted by name and include hidden and system ones, so the first match in that
    // order wins; a missing folder lists nothing and falls through to the checks below.
    for (const QString &entry : entries)
        if (entry.startsWith(prefix))
            return {SaveFolderView::SelectFile, withSeparator + entry};
    if (IsExistingFolder(withSeparator))
        return {SaveFolderView::OpenFolder, withSeparator};
    return {};
}

} // namespace ImageName
