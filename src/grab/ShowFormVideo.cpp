// The main window's side of the video on show: its bars, strip and thumbnail follow the session.
#include "ShowForm.h"
#include "ShowFormParts.h"

#include "grab/ExtraireFrame.h"
#include "grab/NavigationStrip.h"
#include "grab/PositionControls.h"
#include "grab/SideFileIndicators.h"
#include "grab/TextGauge.h"

#include "files/FichierMan.h"
#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/IntegerAction.h"
#include "framework/KSAppliMan.h"
#include "framework/NopeAction.h"
#include "framework/ProgramIdentity.h"
#include "framework/WidestringAction.h"
#include "media/NavMan.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/DialogService.h"
#include "session/ImageName.h"
#include "session/Session.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

using L = ActionCatalogue::List;
using namespace ShowFormParts;

// The managers' reports go to the window's bars and strip; the video shows in the video panel.
void TShowForm::CreateManagers()
{
    // Every widget used here comes from CreatePanels, which must have run. Each report writes
    // straight into its information label; only the video format also becomes a tooltip, so the
    // full text stays readable when the label is too narrow.
    vidman->SetWindow(videoPanel);
    new TPositionControls(*PositionEdit, *PositionSlider, *NavMan, this);
    NavMan->PositionTyping = true;
    NavMan->OnDuration = [this](const QString &text) { DureeLab->setText(text); };
    vidman->OnNotifyVideoFormat = [this](const QString &text) {
        labFormatVideo->setText(text);
        labFormatVideo->setToolTip(text);
    };
    vidman->OnNotifyVideoDecoder = [this](const QString &text) { labDecoderVideo->setText(text); };
    audman->OnNotifyAudioFormat = [this](const QString &text) { labFormatAudio->setText(text); };
    audman->OnNotifyAudioDecoder = [this](const QString &text) { labDecoderAudio->setText(text); };
    CreateSoundControls();
    ficman->SetDragControl(videoPanel); // files dropped on the video open; the video drags out
}

// The widgets follow what the session does.
void TShowForm::FollowSession()
{
    const TSession *session = &Session();
    connect(session, &TSession::Opening, this, &TShowForm::ShowOpening);
    connect(session, &TSession::Opened, this,
            [this](const QString &path, bool, bool hasAudio) { ShowOpened(path, hasAudio); });
    connect(session, &TSession::OpenFailed, this, &TShowForm::ShowOpenFailure);
    connect(session, &TSession::Noticed, this, [this](const QString &path, const QString &text) {
        // A notice shows in the failure colour after the file name, as "clip.mp4: text".
        ShowTitle(QFileInfo(path).fileName() + QStringLiteral(": ") + text, FailedTitleColor);
    });
    connect(session, &TSession::Failed, this,
            [](const QString &text) { DialogService::Current().Inform(ProgramIdentity::Title(), text); });
    connect(session, &TSession::Closed, this, &TShowForm::ShowClosed);
    connect(session, &TSession::VideoChanged, this, &TShowForm::FollowVideo);
    connect(session, &TSession::NextImageNameChanged, this, &TShowForm::ShowNextImageName);
    connect(session, &TSession::Captured, this,
            [this](const QImage &snapshot, const QString &position, const QString &fileName) {
                ExtraireFrame->ShowSnapshot(snapshot, position, fileName);
                // A capture shows its snapshot and brings the thumbnail panel to the front.
                a_.iaPanneauActif->SetValue(ThumbnailPanel);
            });
    connect(session, &TSession::SnapshotWritten, this, [this] { ExtraireFrame->MarkSaved(true); });
    // A grab shows its thumbnail, even when it fails.
    connect(session, &TSession::Grabbing, this, [this] {
        // naShowExtraireFrame sets the active panel to ThumbnailPanel through its handler, so it
        // is applied only when another panel is active.
        if (a_.iaPanneauActif->Value() != ThumbnailPanel)
            a_.naShowExtraireFrame->Apply();
    });
    connect(session, &TSession::Grabbed, this, [this] { ExtraireFrame->SetEmptyOutlineVisible(false); });
}

// The window's side of the video the session follows (an empty path: none).
void TShowForm::FollowVideo(const QString &path, bool hasVideo, const QSize &pictureSize)
{
    // The next image's name shows only with a video stream. An empty path clears the thumbnail
    // frame, and the intervalometer strip is weighed again since it needs a video stream.
    ImageLab->setVisible(hasVideo);
    if (path.isEmpty())
        ExtraireFrame->Clear();
    else
        ExtraireFrame->SetPictureSize(pictureSize);
    ShowIntervalloStrip();
}

void TShowForm::ShowNextImageName(const QString &path)
{
    ImageLab->setText(path);
    SetTextColor(ImageLab, QFileInfo::exists(path) ? ExistingNameColor : NewNameColor);
}

void TShowForm::ClickOnVideo()
{
    // Nothing happens without a video stream or while the sliders are on; otherwise
    // baSauverQuandClic chooses between grabbing and copying.
    if (!Session().HasVideoStream() || a_.caSliders->Checked())
        return;
    if (a_.baSauverQuandClic->Value())
        a_.naGrab->Apply();
    else
        a_.naCopy->Apply();
}

void TShowForm::ReturnToSnapshotPosition()
{
    // The label's text is the snapshot's position and is set into waStrPosition; an empty label
    // changes nothing.
    const QString position = ExtraireFrame->SnapLab->text();
    if (!position.isEmpty())
        a_.waStrPosition->SetValue(position);
}

void TShowForm::OpenSaveFolder()
{
    const ImageName::SaveFolderView view = ImageName::FindSaveFolderView(
        Session().NextImagePath(),
        FindAction<TWidestringAction>(ActionList(L::gpal), "waDossierSave")->Value(), Session().ImageRoot());
    // The view's kind decides: a file is selected in the file manager, a folder is opened as a
    // local file URL, and any other kind does nothing.
    if (view.kind == ImageName::SaveFolderView::SelectFile)
        DesktopShell::RevealInFileManager(view.path);
    else if (view.kind == ImageName::SaveFolderView::OpenFolder)
        DesktopShell::OpenAddress(QUrl::fromLocalFile(view.path).toString());
}

// The volume needle of the navigation strip (the strip's layout places it).
void TShowForm::CreateSoundControls()
{
    // The needle shows the volume as a percentage of TAudioMan::MaxVolume. With tkPercentDone,
    // CurrentColor turns the needle to the alert colour above 11000, and that kind's text ignores
    // the "%d" caption. The gauge starts hidden with the audio commands off until a video with
    // sound opens.
    VolumeGauge = new TTextGauge(NavigationStrip);
    VolumeGauge->setObjectName(QStringLiteral("gaugeVolume"));
    VolumeGauge->SetBorderStyle(bsNone);
    VolumeGauge->SetForeColor(palette().color(QPalette::Dark));
    VolumeGauge->SetGaugeKind(gkNeedle);
    VolumeGauge->SetMaxValue(TAudioMan::MaxVolume);
    VolumeGauge->SetAlertValue(11000);
    VolumeGauge->SetTextKind(tkPercentDone);
    VolumeGauge->SetCaption(QStringLiteral("%d"));
    VolumeGauge->resize(48, 20);
    VolumeGauge->setToolTip(
        QStringLiteral("Volume of the sound channels.\nType + or - at the numeric keyboard to change it."));
    audman->OnVolume = [this](int volume) { VolumeGauge->SetProgress(volume); };
    VolumeGauge->SetProgress(audman->GetVolume());
    NavigationStrip->SetVolumeGauge(VolumeGauge);
    SetVolumeControlsEnabled(false);
}

void TShowForm::SetVolumeControlsEnabled(bool enabled)
{
    // The gauge and the mute and volume commands of the audio list come and go together.
    VolumeGauge->setVisible(enabled);
    for (const char *command : {"caMute", "naIncVolume", "naDecVolume"})
        FindAction<TCustomAbstractAction>(ActionList(L::audman), command)->setEnabled(enabled);
}

void TShowForm::ShowMediaControls(bool shown)
{
    // The information bar and the navigation strip show and hide together, with the open file.
    PanelHaut->setVisible(shown);
    NavigationStrip->setVisible(shown);
}

// The file manager opens through the session; the window shows what happens.
bool TShowForm::ficmanOpenFile(const QString &path)
{
    // The window changes only through the session's signals, connected in FollowSession; this
    // returns what Open returned, as a bool.
    return bool(Session().Open(path));
}

void TShowForm::ficmanCloseFile(const QString &)
{
    Session().Close();
}

void TShowForm::ShowOpening(const QString &path)
{
    // The settings and about pages are closed, and the title turns grey: "Loading clip.mp4".
    am->CloseSettingsAndAbout();
    ShowTitle(QStringLiteral("Loading ") + QFileInfo(path).fileName(), LoadingTitleColor);
}

void TShowForm::ShowOpened(const QString &path, bool hasAudio)
{
    ShowMediaControls(true);
    // The volume controls come only with sound.
    SetVolumeControlsEnabled(hasAudio);
    ShowTitle(QFileInfo(path).fileName(), TitleColor);
    SideFiles->Update(path);
}

// A file that can be neither shown nor heard says why, on the title and in the video panel.
void TShowForm::ShowOpenFailure(const QString &path, const QString &reason)
{
    ShowTitle(QStringLiteral("Cannot open ") + QFileInfo(path).fileName(), FailedTitleColor);
    // The side labels are hidden and the bars put away; the reason is HTML-escaped before it goes
    // into the marked-up message shown in the video panel.
    SideFiles->Update(QString());
    ShowMediaControls(false);
    vidman->ShowMessage(
        QStringLiteral("<color red>Cannot open: %1</color><br center>").arg(reason.toHtmlEscaped()));
}

void TShowForm::ShowClosed()
{
    // An empty title, with no side labels, bars or volume controls.
    ShowTitle(QString(), TitleColor);
    SideFiles->Update(QString());
    ShowMediaControls(false);
    SetVolumeControlsEnabled(false);
}
