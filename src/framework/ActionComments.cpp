/*
 * Holds, as one constant table, the user-facing comment and the --help group of each action,
 * looked up by the action's row name. Find scans that table from front to back, and the three
 * public functions build on it. GroupOf falls back to Program when a name is absent, and CommentOf
 * falls back to an empty list. GroupTitle turns a group into its heading text. The table is
 * read-only and there is no other state, so calls can come in any order. A row's place in the
 * table does not decide its group or where --help lists it; that order comes from the header's
 * Groups array.
 */
#include "ActionComments.h"

namespace ActionComments
{

namespace
{

using G = Group;

// One row of the table, built from string literals, so its pointers stay valid for the whole run
// and nothing is ever freed. An action without a row still works, but it gets an empty comment and
// is listed under Program.
struct Entry {
    // The row name that the lookup matches exactly, case included, as in "naGrab". It is compared
    // as Latin-1, so it should stay plain ASCII to match what callers pass. If two rows had the
    // same name, the second could never be reached, because Find stops at the first match.
    const char *name;
    // The heading under which --help lists the action's switch. It is set row by row, so rows of
    // one window can sit in different groups: iaLeftFrame belongs to the main window but is listed
    // under Program.
    Group group;
    // CommentOf decodes this text from UTF-8, so non-ASCII letters may be written here as UTF-8
    // bytes. Every row shown holds a single line, so each CommentOf result has one element; a
    // trailing newline would add an empty last line.
    const char *comment; // lines separated by "\n"
};

// Keyed by the action's row name; the script window's file commands share the main window's rows.
const Entry KEntries[] = {
    // The application manager.
    {"caScript", G::Scripts,
     "Shows or hides the script window, where scripts and macros are written, "
     "recorded and run."},
    {"caHelp", G::Program,
     "Shows or hides this help window: every action with its keys, its script "
     "procedures and its command-line switch."},
    {"caAbout", G::Program,
     "Shows or hides the page about the program: its version, its author and where "
     "to find help."},
    {"caOptions", G::Program, "Shows or hides the settings page."},
    {"caCustom", G::Program, "Shows or hides the custom page, when the program has one."},
    {"naQuit", G::Program, "Closes the program; the settings are saved as chosen on the settings page."},
    {"naEMail", G::Program, "Opens your mail program with a new message to the author."},
    {"naHomePage", G::Program, "Opens the program's home page in your web browser."},
    {"raFormSave", G::Program, "The position and size of the main window, restored at the next start."},
    {"baOneWindow", G::Program,
     "Opens the files of later starts in this window instead of a new one. A later start whose "
     "command line only opens files (kestrin FILE, as a desktop starts it, or /o=FILE) hands "
     "them to this window over the session bus and ends; any other command line (a grab, "
     "/quit, /exec, a script, a setting) runs in a program of its own. Off, or without a "
     "session bus, every start opens its own window; a window started for a job takes no files."},
    // The main window.
    {"caDecalageAvance", G::Inlay,
     "Chooses how the time difference is given: as a date and time when on, "
     "as a number of hours when off."},
    {"daDecalageHoraire", G::Inlay,
     "The time difference, in days, added to the recording date and time of DV "
     "video, for a camera set to another time zone or a wrong clock."},
    {"iaLeftFrame", G::Program, "Where the side panels end and the video begins, in pixels from the left."},
    {"baConfirmerImage", G::Images, "Asks before an image replaces an existing file of the same name."},
    {"caIntervalloShow", G::Intervalometer,
     "Shows or hides the intervalometer, which grabs images at regular "
     "intervals."},
    {"baImageDeinterlacer", G::Images, "Removes the comb lines of interlaced video from the saved images."},
    {"baSauverQuandClic", G::Images,
     "What a click on the video does: save the picture as an image when on, "
     "copy it to the clipboard when off."},
    {"iaDigits", G::Images, "How many digits the number at the end of an image name has (3 gives 001)."},
    {"iaImageExtension", G::Images,
     "The format of the saved images: 0 for BMP, 2 for PNG, any other value for JPEG."},
    {"iaJpegCompressionQuality", G::Images,
     "The quality of JPEG images, from 1 (small files) to 100 (best "
     "pictures)."},
    {"iaImageAjouter", G::Images,
     "What ends an image name: 0 the position of the frame, 1 a running number."},
    {"iaPanneauActif", G::Program,
     "Which side panel is shown: 0 none, 1 the image settings, 2 the thumbnail, "
     "3 the inlay settings, 4 the DV settings."},
    {"iaIntervalloDelai", G::Intervalometer,
     "The time between two grabs of the intervalometer, in the unit "
     "chosen beside it."},
    {"iaIntervalloUnit", G::Intervalometer,
     "The unit of the intervalometer's interval: frames, seconds or "
     "minutes."},
    {"iaForcerAspectRatio", G::Video,
     "The aspect of the picture: 0 as the stream gives it, 1 forced to 4:3, 2 "
     "forced to 16:9, 3 the stored picture size."},
    {"waDossierSave", G::Images, "The folder where the images are saved."},
    {"iaNomFichierImage", G::Images,
     "Where image names begin: 0 with the root you type, 1 with the name of "
     "the video."},
    {"baLimiterLongueur", G::Images, "Shortens the root of the image names to the chosen length."},
    {"iaRacineLength", G::Images, "How many characters of the root are kept when its length is limited."},
    {"waDefaultRacine", G::Images,
     "The root of the image names when they do not begin with the video's name."},
    {"naShowSaveImagesFrame", G::Images, "Shows the panel of image settings: folder, names and format."},
    {"naShowExtraireFrame", G::Images, "Shows the panel with the last grabbed image."},
    {"naShowIncrustFrame", G::Inlay, "Shows the panel of inlay settings: the text laid over the video."},
    {"naGrab", G::Images,
     "Saves the picture on screen as an image file in the image folder, under the next "
     "image name."},
    {"iaNextNum", G::Images, "The number the next image name ends with."},
    {"naJpegExtension", G::Images, "Saves the next images as JPEG files."},
    {"naBmpExtension", G::Images, "Saves the next images as BMP files."},
    {"naPngExtension", G::Images, "Saves the next images as lossless PNG files."},
    {"naAjouterTimeStamp", G::Images, "Ends the next image names with the position of the frame."},
    {"naAjouterNumero", G::Images, "Ends the next image names with a running number."},
    {"naCopy", G::Images, "Copies the picture on screen to the clipboard, to paste it in another program."},
    {"naInsertTimestamp", G::Inlay, "Adds the position of the frame to the inlay text."},
    {"naInsertTimecode", G::Inlay, "Adds the timecode recorded with DV video to the inlay text."},
    {"naInsertPerso", G::Inlay, "Adds the two custom texts to the inlay text."},
    {"naInsertNumero", G::Inlay, "Adds the number of the next image to the inlay text."},
    {"naInsertDatecode", G::Inlay, "Adds the date and time recorded with DV video to the inlay text."},
    {"naInsertSysdateTime", G::Inlay, "Adds today's date and time to the inlay text."},
    {"baRAZWhenOpenFile", G::Images, "Starts the image numbers again at 1 whenever a video is opened."},
    {"waInsertPerso1", G::Inlay, "The first custom text that the inlay can show."},
    {"waInsertPerso2", G::Inlay, "The second custom text that the inlay can show."},
    {"waFormatDatecode1", G::Inlay,
     "How the inlay writes the recording date of DV video (ddddd: the short "
     "date)."},
    {"waFormatDatecode2", G::Inlay,
     "How the inlay writes the recording time of DV video (tt: the long time)."},
    {"caSliders", G::Inlay,
     "Shows or hides the two sliders that place the inlay; a click on the video places "
     "it too."},
    {"naSoustitres", G::Inlay, "Shows the subtitles of the video in the inlay."},
    {"waIncrustPattern1", G::Inlay,
     "The first line of the inlay text; its codes are replaced by the position, "
     "the date, the number and the custom texts."},
    {"waIncrustPattern2", G::Inlay, "The second line of the inlay text, with the same codes as the first."},
    {"naShowDVIncrustFrame", G::Inlay,
     "Shows the panel of DV settings: how the recording date and timecode "
     "are written."},
    {"baInsertAutoSize", G::Inlay, "Sizes the inlay's font to the height of the video."},
    {"naForcerNormal", G::Video, "Shows the video with the aspect its stream gives."},
    {"naForcer4x3", G::Video, "Shows the video as 4:3, whatever its stream says."},
    {"naForcer16x9", G::Video, "Shows the video as 16:9, whatever its stream says."},
    {"naForcerNative", G::Video, "Shows the video with its stored picture size, pixels as they are."},
    {"caBasculerVue", G::Video, "Puts the video on the left and the panels on the right, or back."},
    {"naAbort", G::Program,
     "Stops whatever is running: a series of grabs, a script, and leaves full screen."},
    {"waPrivateFolder", G::Video, "The folder of the program's own decoders."},
    {"waInsertFontName", G::Inlay, "The name of the inlay's font."},
    {"baUsePrivateFilters", G::Video,
     "Decodes with the program's own decoders rather than those of the "
     "system."},
    {"baToneMapHdr", G::Video,
     "Shows and grabs HDR video (PQ or HLG) tone-mapped to SDR BT.709; off, its pictures are "
     "converted as they are."},
    {"baInsertFontBold", G::Inlay, "Writes the inlay in bold."},
    {"baInsertFontItalic", G::Inlay, "Writes the inlay in italics."},
    {"baInsertFontUnderline", G::Inlay, "Underlines the inlay."},
    {"baInsertFontStrikeOut", G::Inlay, "Strikes the inlay out."},
    {"laInsertFontColor", G::Inlay, "The colour of the inlay's letters."},
    {"iaInsertFontSize", G::Inlay, "The size of the inlay's font, in points."},
    {"naIntervalloStart", G::Intervalometer,
     "Grabs an image at every interval, from the current position to "
     "the end of the video."},
    {"naIntervalloBreak", G::Intervalometer, "Stops the running series of grabs."},
    {"naContactSheet", G::Images,
     "Saves one image that shows the whole video: columns x rows frames spread evenly over its "
     "length, each with its position, under a header with the file's name, size, duration, "
     "picture, frame rate, codecs and, for DV, its recording date. It takes the next image name "
     "with \"_sheet\" before the extension and counts as one image. Esc stops it."},
    {"iaSheetColumns", G::Images, "How many frames a row of the contact sheet shows, 1 to 16."},
    {"iaSheetRows", G::Images, "How many rows of frames the contact sheet has, 1 to 16."},
    {"iaSheetWidth", G::Images, "The width of the contact sheet in pixels, 320 to 7680; its height follows."},
    {"naExecuteScript", G::Scripts, "Runs the script shown in the script window."},
    {"caConserverScript", G::Scripts, "Reopens the last script at the next start."},
    {"waDossierScripts", G::Scripts, "The folder where scripts are opened and saved."},
    // Navigation.
    {"caPlay", G::Navigation, "Plays or pauses the video."},
    {"naReculeDebut", G::Navigation, "Goes to the beginning of the video."},
    {"naReculeTrack", G::Navigation, "Goes back to the previous scene."},
    {"naRecule10Minutes", G::Navigation, "Goes back ten minutes."},
    {"naReculeMinute", G::Navigation, "Goes back one minute."},
    {"naRecule10Secondes", G::Navigation, "Goes back ten seconds."},
    {"naReculeSeconde", G::Navigation, "Goes back one second."},
    {"naRecule10Frames", G::Navigation, "Goes back ten frames."},
    {"naReculeFrame", G::Navigation, "Goes back one frame."},
    {"naAvanceFin", G::Navigation, "Goes to the end of the video."},
    {"naAvanceTrack", G::Navigation, "Goes forward to the next scene."},
    {"naAvance10Minutes", G::Navigation, "Goes forward ten minutes."},
    {"naAvanceMinute", G::Navigation, "Goes forward one minute."},
    {"naAvance10Secondes", G::Navigation, "Goes forward ten seconds."},
    {"naAvanceSeconde", G::Navigation, "Goes forward one second."},
    {"naAvance10Frames", G::Navigation, "Goes forward ten frames."},
    {"naAvanceFrame", G::Navigation, "Goes forward one frame."},
    {"caVitesseCompatible", G::Navigation,
     "Plays without following the sound's clock, for videos whose sound "
     "makes playback stutter."},
    {"caSeekPrecision", G::Navigation,
     "Lands exactly on the asked frame when moving; off, moves land on the "
     "nearest key frame, which is faster."},
    {"iaSeekPrepos", G::Navigation,
     "How far before the asked position a precise move starts decoding, in "
     "milliseconds."},
    {"iaPictureCache", G::Navigation,
     "Memory, in megabytes, for the decoded pictures kept while moving precisely (the frames "
     "stepped to, those before a step back, and those before the frame on show, decoded in the "
     "background while you look at it), so that a step back shows the frame before at once "
     "instead of decoding again from the key frame. 0 keeps none."},
    {"waStrPosition", G::Navigation, "Goes to a position given as hours:minutes:seconds:frames."},
    // Video.
    {"caFullscreen", G::Video, "Shows the video on the whole screen, or back in the window."},
    {"caFlipVertical", G::Video, "Turns the picture upside down."},
    {"caFlipHorizontal", G::Video, "Shows the picture as in a mirror."},
    {"caPreviewform", G::Video, "Shows the video in a window of its own, or back in the main window."},
    {"caKeepAspectratio", G::Video, "Keeps the proportions of the picture when the window's shape differs."},
    {"iaFullBorderWidth", G::Video, "The width of the border around the video in full screen, in pixels."},
    {"iaInsertAlignLines", G::Inlay, "How the lines of the inlay are aligned: 0 left, 1 right, 2 centred."},
    {"iaWinBorderWidth", G::Video, "The width of the border around the video in the window, in pixels."},
    {"iaBorderColor", G::Video, "The colour of the border around the video."},
    {"iaBackColor", G::Video, "The colour behind the video."},
    {"caInsertTextOn", G::Inlay, "Lays the inlay text over the video, and over the grabbed images."},
    {"iaInsertBorderWidth", G::Inlay, "The width of the outline around the inlay's letters, in pixels."},
    {"iaInsertBorderColor", G::Inlay, "The colour of the outline around the inlay's letters."},
    {"faInsertFont", G::Inlay, "The font of the inlay: name, size, colour and style."},
    {"iaInsertTransparentColor", G::Inlay, "The colour that stays transparent around the inlay's letters."},
    {"caInsertAntiAliasing", G::Inlay, "Smooths the edges of the inlay's letters."},
    {"daInsertTransparency", G::Inlay, "How opaque the inlay is, from 0 (invisible) to 1 (solid)."},
    {"paInsertPosition", G::Inlay,
     "Where the inlay stands on the picture, in ten-thousandths of its width and "
     "height."},
    {"raPreviewSave", G::Video,
     "The position and size of the video's own window, restored at the next "
     "start."},
    {"iaTimerInterval", G::Program, "How long hints stay on screen, in milliseconds."},
    {"naNextDecoderVideo", G::Video, "Decodes the video with the next decoder that can read it."},
    // Sound.
    {"caMute", G::Sound, "Silences the sound, or brings it back."},
    {"naNextDecoderAudio", G::Sound, "Decodes the sound with the next decoder that can read it."},
    {"naIncVolume", G::Sound, "Turns the sound up."},
    {"naDecVolume", G::Sound, "Turns the sound down."},
    {"iaVolume", G::Sound, "The sound volume, from 0 (silent) to 10000 (full)."},
    // Files (the video in the main window, the script in the script window).
    {"naNewFile", G::Files, "Starts a new file."},
    {"waOpenFile", G::Files, "Opens a file; without a name, asks for one."},
    {"waCurrentFileName", G::Files, "The name of the open file, reopened at the next start."},
    {"baOpenLastFile", G::Files, "Reopens the last file at the next start."},
    {"waInitialDir", G::Files, "The folder the open dialog starts in."},
    {"naPasteFile", G::Files, "Opens the file named on the clipboard, or copied in the file manager."},
    {"naSaveFile", G::Files, "Saves the file under its name."},
    {"waSaveFileAs", G::Files, "Saves the file under another name; without a name, asks for one."},
    {"naCloseFile", G::Files, "Closes the open file."},
    {"naParentFolder", G::Files, "Opens the folder of the open file in the file manager, the file selected."},
    {"naRecent1", G::Files, "Opens the most recent file."},
    {"naRecent2", G::Files, "Opens the second most recent file."},
    {"naRecent3", G::Files, "Opens the third most recent file."},
    {"naRecent4", G::Files, "Opens the fourth most recent file."},
    {"naRecent5", G::Files, "Opens the fifth most recent file."},
    {"naRecent6", G::Files, "Opens the sixth most recent file."},
    {"naRecent7", G::Files, "Opens the seventh most recent file."},
    {"naRecent8", G::Files, "Opens the eighth most recent file."},
    {"naRecent9", G::Files, "Opens the ninth most recent file."},
    {"naRecent10", G::Files, "Opens the tenth most recent file."},
    {"waRecentFilename1", G::Files, "The name of the most recent file."},
    {"waRecentFilename2", G::Files, "The name of the second most recent file."},
    {"waRecentFilename3", G::Files, "The name of the third most recent file."},
    {"waRecentFilename4", G::Files, "The name of the fourth most recent file."},
    {"waRecentFilename5", G::Files, "The name of the fifth most recent file."},
    {"waRecentFilename6", G::Files, "The name of the sixth most recent file."},
    {"waRecentFilename7", G::Files, "The name of the seventh most recent file."},
    {"waRecentFilename8", G::Files, "The name of the eighth most recent file."},
    {"waRecentFilename9", G::Files, "The name of the ninth most recent file."},
    {"waRecentFilename10", G::Files, "The name of the tenth most recent file."},
    // The macro recorder.
    {"raScriptFormSave", G::Scripts,
     "The position and size of the script window, restored at the next start."},
    {"naExecuteMacro", G::Scripts, "Runs the script of the script window."},
    {"naStartMacro", G::Scripts,
     "Starts recording your actions as a script: every command you give is "
     "written as a line."},
    {"naStopMacro", G::Scripts, "Stops recording the macro."},
};

// Returns the address of the row whose name equals name, or nullptr. The row lives in static
// storage, so the pointer may be kept. The search is linear over the whole table and runs again on
// each GroupOf and CommentOf call.
const Entry *Find(const QString &name)
{
    // The range-for takes the array's size from its definition, so adding a row needs no count to
    // be updated. The scan follows table order and returns at the first match.
    for (const Entry &entry : KEntries) {
        // QLatin1String wraps the row's bytes without copying them. The comparison is exact, so
        // "NAGRAB", or "naGrab" with a trailing space, finds nothing.
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    // An empty name also ends up here, since no row has an empty name.
    return nullptr;
}

} // namespace

// Gives the English heading for a group; the text is fixed in this switch and not taken from the
// table.
QString GroupTitle(Group group)
{
    switch (group) {
    case Group::Files:
        return QStringLiteral("Files");
    case Group::Navigation:
        return QStringLiteral("Navigation");
    case Group::Images:
        return QStringLiteral("Images");
    case Group::Inlay:
        return QStringLiteral("Inlay");
    case Group::Sound:
        return QStringLiteral("Sound");
    case Group::Video:
        return QStringLiteral("Video");
    case Group::Intervalometer:
        return QStringLiteral("Intervalometer");
    case Group::Scripts:
        return QStringLiteral("Scripts");
    case Group::Program:
        return QStringLiteral("Program");
    }
    // Reached only for a value outside the enumeration, such as one cast from an integer, which
    // gets an empty heading. An enumerator added to Group without a case above would also end up
    // here.
    return QString();
}

// Looks the row up and returns its group. For example, "naGrab" gives Images, "caMute" gives
// Sound, and "xyz", which has no row, gives Program. Program is also a real group (it holds
// "naQuit"), so this result alone cannot tell an unknown name from a Program action; CommentOf's
// empty list can.
Group GroupOf(const QString &name)
{
    // GroupOf and CommentOf both go through Find, so they always agree on whether a name has a
    // row.
    const Entry *entry = Find(name);
    // Program is the last entry of Groups, so an action without a row is listed at the end of
    // --help.
    return entry ? entry->group : Group::Program;
}

// Returns the row's comment split at each newline. For example, "iaVolume" gives one string, "The
// sound volume, from 0 (silent) to 10000 (full).". A name without a row gives an empty list, not a
// list holding one empty string.
QStringList CommentOf(const QString &name)
{
    const Entry *entry = Find(name);
    // QString::split keeps empty parts by default, so a comment "a\n\nb" would give three lines
    // with an empty middle one. Each call builds a new list, which the caller may keep or change.
    return entry ? QString::fromUtf8(entry->comment).split(QLatin1Char('\n')) : QStringList();
}

} // namespace ActionComments
