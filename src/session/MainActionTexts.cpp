/*
 * Gives the main window's commands and switches the captions and hints shown to the user, taken
 * from a fixed table. Each table entry names an action by its internal id. If the main list finds
 * that action, it gets texts that depend on its kind: a check action gets separate texts for its
 * off state and its on state, and any other action gets one caption and one hint. Entries whose
 * action the list does not hold are skipped silently, so the table may name actions that some
 * lists lack.
 */
#include "MainActionTexts.h"

#include "framework/CheckAction.h"
#include "framework/CustomKSActionList.h"

namespace
{

// One table row. The name is looked up as Latin-1, and the texts are read as UTF-8.
struct Texts {
    const char *name;
    const char *caption; // for a switch, while it is off
    const char *hint;
    // The on-state fields default to null, so a row for a plain command gives only three values.
    const char *onCaption = nullptr; // a switch's, while it is on
    const char *onHint = nullptr;
};

// The rows with five values are the ones meant for check actions. A check action needs both
// on-state texts in its row, or it receives null ones.
const Texts KMainTexts[] = {
    {"naShowSaveImagesFrame", "Image settings", "Show where and how the images are saved"},
    {"naShowExtraireFrame", "Thumbnail", "Show the last grabbed image"},
    {"naShowIncrustFrame", "Inlay settings", "Show the settings of the text laid over the video"},
    {"naShowDVIncrustFrame", "DV settings", "Show the recording date and timecode settings of DV video"},
    {"naGrab", "Grab", "Save the picture on screen as an image file"},
    {"naCopy", "Copy", "Copy the picture on screen to the clipboard"},
    {"naBmpExtension", "BMP images", "Save the images as BMP files"},
    {"naJpegExtension", "JPEG images", "Save the images as JPEG files"},
    {"naPngExtension", "PNG images", "Save the images as lossless PNG files"},
    {"naAjouterTimeStamp", "Name with the time stamp", "End the image names with the position of the frame"},
    {"naAjouterNumero", "Name with a number", "End the image names with a running number"},
    {"naInsertTimestamp", "Insert the time stamp", "Add the position of the frame to the inlay"},
    {"naInsertNumero", "Insert the image number", "Add the number of the next image to the inlay"},
    {"naInsertDatecode", "Insert the DV date", "Add the recording date and time of DV video to the inlay"},
    {"naInsertTimecode", "Insert the DV timecode", "Add the timecode of DV video to the inlay"},
    {"naInsertSysdateTime", "Insert the date and time", "Add today's date and time to the inlay"},
    {"naInsertPerso", "Insert the custom texts", "Add the two custom texts to the inlay"},
    {"naForcerNormal", "Aspect Normal", "Show the video with the aspect its stream gives"},
    {"naForcer4x3", "Force 4x3", "Show the video as 4:3"},
    {"naForcer16x9", "Force 16x9", "Show the video as 16:9"},
    {"naForcerNative", "Aspect Native", "Show the video with its stored picture size"},
    {"naAbort", "Abort", "Stop the running series and leave full screen"},
    {"naIntervalloStart", "Start the intervalometer", "Grab an image at every interval over the whole video"},
    {"naIntervalloBreak", "Stop the intervalometer", "Stop the running series of grabs"},
    {"naContactSheet", "Contact sheet", "Save one image of frames spread over the whole video"},
    {"naExecuteScript", "Run the script", "Run the script of the script window"},
    {"naSoustitres", "Subtitles", "Show the subtitles of the video"},
    {"caIntervalloShow", "Display the intervalometer", "Show the intervalometer", "Hide the intervalometer",
     "Hide the intervalometer"},
    {"caSliders", "Show the inlay sliders", "Place the inlay with two sliders or a click on the video",
     "Hide the inlay sliders", "Hide the sliders that place the inlay"},
    {"caDecalageAvance", "Advanced time difference", "Give the time difference as a date and time",
     "Advanced time difference", "Give the time difference in hours"},
    {"caConserverScript", "Keep the script", "Reopen the last script at the next start", "Keep the script",
     "Reopen the last script at the next start"},
};

} // namespace

void GiveMainActionTexts(const TCustomKSActionList &main)
{
    for (const Texts &t : KMainTexts) {
        TCustomAbstractAction *action = main.FindByInternalId(QString::fromLatin1(t.name));
        if (!action)
            continue;
        // The cast must be tried first, because a check action is also an abstract action and
        // would otherwise get only the plain caption and hint.
        if (auto *check = dynamic_cast<TCheckAction *>(action)) {
            check->SetFalseCaption(QString::fromUtf8(t.caption));
            check->SetFalseHint(QString::fromUtf8(t.hint));
            check->SetTrueCaption(QString::fromUtf8(t.onCaption));
            check->SetTrueHint(QString::fromUtf8(t.onHint));
        } else {
            action->SetCaption(QString::fromUtf8(t.caption));
            action->SetHint(QString::fromUtf8(t.hint));
        }
    }
}
