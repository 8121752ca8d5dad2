#pragma once

#include "session/SnapshotWriter.h"

#include <QString>

#include <cstdint>

// The rules that name grabbed images: the root taken from the settings or from the video's file
// name, the number text, the time stamp, and the path composed from them; plus what the
// next-name bar shows in the file manager. Pure functions of their arguments (and of the file
// system for the last two): any thread may call them.
namespace ImageName
{

// The root of image names: `defaultRacine` unchanged unless `nomFichierImage` is 1; then the
// video's file name without folder and extension, cut to its first `racineLength` characters
// when `limiterLongueur` is set (none when that length is not positive). Empty for the video
// name while no video is open.
QString Root(int nomFichierImage, const QString &defaultRacine, const QString &videoPath,
             bool limiterLongueur, int racineLength);

// The most digits the digits setting takes: more than any number has, and few enough to leave
// room in a file name for any root.
inline constexpr int MaxDigits = 32;

// `number` in decimal with at least `digits` digits (left-padded with "0", never cut; at least
// one, and no more padding than a file name can hold).
QString NumberText(int number, int digits);

// The position text of the frame ("H:MM:SS:FF") with every ":" replaced by ".".
QString TimeStampText(int64_t position, int64_t frameDuration);

// `folder` with "/" appended unless it already ends with one ("" becomes "/").
QString FolderWithSeparator(const QString &folder);

// The image-extension setting's value for PNG. Earlier versions wrote 0 (BMP) and 1 (JPEG) only.
inline constexpr int PngSetting = 2;

// The format an image-extension setting names: 0 BMP, PngSetting PNG, any other value JPEG.
SnapshotWriter::Format FormatOf(int imageExtension);

// folder (with its separator) + root + "_" + suffix + ".bmp", ".jpg" or ".png".
QString Compose(const QString &folder, const QString &root, const QString &suffix, SnapshotWriter::Format format);

// `path` with "_" + `number` before its extension: the name of an image whose own name was taken.
QString WithSuffix(const QString &path, int number);

// `path` with `tag` before its extension ("K_001.png" tagged "_sheet" is "K_001_sheet.png").
QString WithTag(const QString &path, const QString &tag);

// The default save folder, ending with "/": the user's pictures folder when it exists, else the
// documents folder when it exists, else the home folder.
QString DefaultPicturesFolder();

// What a click on the next-name bar shows in the file manager.
struct SaveFolderView {
    enum Kind { Nothing, SelectFile, OpenFolder } kind = Nothing;
    QString path;
    friend bool operator==(const SaveFolderView &, const SaveFolderView &) = default;
};

// The next image when it exists; else the first entry of the folder (by name) whose name starts
// with root + "_"; else the folder itself when it exists; else nothing.
SaveFolderView FindSaveFolderView(const QString &nextImagePath, const QString &folder, const QString &root);

} // namespace ImageName
