#include "Session.h"

#include "session/AbortFlag.h"
#include "session/GrabSource.h"
#include "session/ImageName.h"
#include "session/SceneFile.h"
#include "session/SceneNavigation.h"
#include "session/SessionLog.h"
#include "session/SideFiles.h"
#include "session/SnapshotScaler.h"
#include "session/SnapshotWriter.h"

#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/WidestringAction.h"
#include "media/AudioSource.h"
#include "media/FileDevice.h"
#include "media/MediaFactory.h"
#include "media/NavMan.h"
#include "media/PositionText.h"
#include "media/VideoSource.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Logging.h"
#include "platform/core/ProcessStart.h"
#include "platform/core/Result.h"
#include "platform/graph/CutShortFile.h"
#include "platform/graph/Filter.h"
#include "platform/shell/DialogService.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <climits>

namespace
{

// Sound alone has no pictures: its positions count hundredths of a second, shown ten times a second.
constexpr int64_t SoundAloneStep = 100'000;
constexpr int SoundPositionIntervalMs = 100;

enum OverwriteAnswer { Yes, No, Cancel, YesToAll };

} // namespace

// The settings and commands the session serves, found in the settings list.
struct TSession::Settings {
    explicit Settings(const TCustomKSActionList &list)
        : waDossierSave(FindAction<TWidestringAction>(list, "waDossierSave")),
          waDefaultRacine(FindAction<TWidestringAction>(list, "waDefaultRacine")),
          iaNomFichierImage(FindAction<TIntegerAction>(list, "iaNomFichierImage")),
          iaRacineLength(FindAction<TIntegerAction>(list, "iaRacineLength")),
          iaImageAjouter(FindAction<TIntegerAction>(list, "iaImageAjouter")),
          iaDigits(FindAction<TIntegerAction>(list, "iaDigits")),
          iaNextNum(FindAction<TIntegerAction>(list, "iaNextNum")),
          iaImageExtension(FindAction<TIntegerAction>(list, "iaImageExtension")),
          iaJpegCompressionQuality(FindAction<TIntegerAction>(list, "iaJpegCompressionQuality")),
          iaForcerAspectRatio(FindAction<TIntegerAction>(list, "iaForcerAspectRatio")),
          baLimiterLongueur(FindAction<TBooleanAction>(list, "baLimiterLongueur")),
          baConfirmerImage(FindAction<TBooleanAction>(list, "baConfirmerImage")),
          baRAZWhenOpenFile(FindAction<TBooleanAction>(list, "baRAZWhenOpenFile")),
          baImageDeinterlacer(FindAction<TBooleanAction>(list, "baImageDeinterlacer"))
    {
    }
    TWidestringAction *waDossierSave, *waDefaultRacine;
    TIntegerAction *iaNomFichierImage, *iaRacineLength, *iaImageAjouter, *iaDigits, *iaNextNum,
        *iaImageExtension, *iaJpegCompressionQuality, *iaForcerAspectRatio;
    TBooleanAction *baLimiterLongueur, *baConfirmerImage, *baRAZWhenOpenFile, *baImageDeinterlacer;
};

TSession::TSession(Managers managers, TCustomKSActionList &settings, QObject *owner)
    : QObject(owner), m_(managers), s_(std::make_unique<Settings>(settings)),
      play_(FindAction<TCheckAction>(managers.navigation, "caPlay")),
      sceneNavigation_(std::make_unique<TSceneNavigation>(scenes_, managers.navigation)),
      soundPositionTimer_(new QTimer(this))
{
    connect(&m_.navigation, &TNavMan::ChainStuck, this, &TSession::Recover);
    soundPositionTimer_->setInterval(SoundPositionIntervalMs);
    connect(soundPositionTimer_, &QTimer::timeout, this, [this] {
        m_.navigation.ShowFrameTime(
            PositionText(m_.navigation.CurrentPosition(), m_.navigation.FrameDuration));
    });
    s_->waDossierSave->InternalDefault = [](QString &folder) {
        folder = ImageName::DefaultPicturesFolder();
        return true;
    };
    AdmitNamingValues();
    auto rebuild = [this] { RebuildNextImageName(); };
    for (TWidestringAction *text : {s_->waDossierSave, s_->waDefaultRacine})
        text->InternalApply = [rebuild](const QString &) { rebuild(); };
    for (TIntegerAction *number :
         {s_->iaNomFichierImage, s_->iaRacineLength, s_->iaImageAjouter, s_->iaImageExtension})
        number->InternalApply = [rebuild](int) { rebuild(); };
    s_->baLimiterLongueur->InternalApply = [rebuild](bool) { rebuild(); };
    for (TIntegerAction *number : {s_->iaDigits, s_->iaNextNum})
        number->InternalApply = [this](int) {
            emit NumberTextChanged(NumberText());
            RebuildNextImageName();
        };
    s_->iaForcerAspectRatio->InternalApply = [this](int mode) {
        if (source_)
            source_->SetForcedAspect(mode);
    };
}

TSession::~TSession() = default;

// --- The video -----------------------------------------------------------------------------------

SessionResult TSession::Open(const QString &path)
{
    const TGrapheMan::TOneDeadline deadline(m_.navigation);
    emit Opening(path);
    try {
        // The video on show leaves with its scenes, even when the new one has no scene file.
        scenes_.Clear();
        TSceneFile::Read(SideFiles::ScenePath(path), scenes_);
        return ConnectStreams(path);
    } catch (const std::exception &error) {
        m_.navigation.Quiet = false;
        return Fail(path, QString::fromLocal8Bit(error.what()));
    }
}

// The video on show stays: nothing was opened in its place.
SessionResult TSession::Refuse(const QString &path, const QString &reason)
{
    const QString text = QStringLiteral("Cannot open %1: %2").arg(path, reason);
    Logging::ReportFailure(lcSession(), text);
    emit Failed(text);
    return SessionResult::Failed(reason);
}

SessionResult TSession::ConnectStreams(const QString &path)
{
    const bool playing = play_->Checked();
    m_.navigation.Quiet = true;
    m_.navigation.Stop();
    QCoreApplication::processEvents();
    ReleaseMedia();
    // Only a regular file: opening a pipe or a device could wait for ever, and a pipe cannot be
    // read twice (probed, then played).
    const QFileInfo file(path);
    TFileDevice *device = file.isFile() ? m_.factory.GetDevice(path) : nullptr;
    const bool hasAudio = device && device->AudioCount() > 0;
    const bool hasVideo = device && device->VideoCount() > 0;
    const bool audio = hasAudio && m_.audio.ConnectAudio(device->AudioSource(0));
    const bool video = hasVideo && m_.video.ConnectVideo(device->VideoSource(0));
    m_.video.FramesNotifier().InlayWindow = m_.video.Handle();
    emit StreamsConnected(path);
    if (!audio && !video) {
        m_.navigation.Quiet = false;
        return Fail(path, OpenFailure(file, device));
    }
    qCDebug(lcSession).noquote() << "Opened" << path << "- video decoder:"
                                 << (video ? m_.video.DecoderName() : QStringLiteral("none"))
                                 << "- sound:" << (audio ? "connected" : "none");
    SettleOpened(path, video, audio, playing);
    return SessionResult::Done();
}

// The navigation at the start of the opened media, paused on its first picture unless it played.
void TSession::SettleOpened(const QString &path, bool video, bool audio, bool playing)
{
    FollowSoundAlone(!video);
    m_.navigation.RemoveUnconnectedFilters();
    m_.navigation.SetRange(true, -1, -1);
    if (video)
        m_.navigation.WaitRendererSettled();
    else
        m_.navigation.WaitGraphSettled();
    m_.video.FramesNotifier().SetActive(video);
    m_.navigation.Quiet = false;
    play_->SetPlainChecked(playing);
    if (playing)
        m_.navigation.Play();
    const TVideoData &data = m_.video.VideoData();
    const QSize stored(std::abs(data.Width), std::abs(data.Height));
    emit Opened(path, video, audio);
    TellIfCutShort(path);
    VideoOpened(path, video,
                SnapshotScaler::OutputSize(stored, {m_.video.DisplayAspectX(), m_.video.DisplayAspectY()}));
}

// A seek left the chain stuck: its filters are abandoned as a close abandons them, the file is
// opened again in fresh ones at the seek's target, and the user is told.
void TSession::Recover(int64_t target)
{
    const QString path = videoPath_;
    if (path.isEmpty() || recovering_)
        return;
    recovering_ = true;
    const QString position = PositionText(target, m_.navigation.FrameDuration);
    if (Open(path)) {
        m_.navigation.PreciseSeek(target);
        const QString text =
            QStringLiteral("the video stopped responding and was opened again at %1").arg(position);
        qCWarning(lcSession).noquote() << path + ": " + text;
        emit Noticed(path, text);
    }
    recovering_ = false;
}

// A file whose index promises more than it holds is shown at its real length, and the user is told
// where it ends, by the position of its last picture.
void TSession::TellIfCutShort(const QString &path)
{
    for (const FilterPtr &filter : m_.navigation.GraphBuilder->Filters()) {
        REFERENCE_TIME end = 0;
        if (const auto *cut = filter->Query<CutShortFile>(); cut && cut->CutShortAt(end)) {
            const int64_t frame = m_.navigation.FrameDuration;
            const QString text = QStringLiteral("the file ends at %1; it may be cut short")
                                     .arg(PositionText(std::max<int64_t>(end - frame, 0), frame));
            qCWarning(lcSession).noquote() << path + ": " + text;
            emit Noticed(path, text);
            return;
        }
    }
}

// Why nothing of a file could be connected: the file itself, its probe, or the first stream's
// connection, as the layer that failed tells it.
QString TSession::OpenFailure(const QFileInfo &file, const TFileDevice *device) const
{
    if (!file.exists())
        return QStringLiteral("the file does not exist");
    if (!file.isFile())
        return QStringLiteral("it is not a regular file");
    const QString noStream = QStringLiteral("no video or audio stream found");
    if (!device)
        return noStream;
    if (device->VideoCount() == 0 && device->AudioCount() == 0)
        return device->Ready() ? noStream
                               : QStringLiteral("%1 (%2)").arg(
                                     noStream, QString::fromStdString(ResultReason(device->ProbeResult())));
    if (device->VideoCount() > 0)
        return QStringLiteral("the video stream cannot be shown: %1").arg(m_.video.ConnectFailure());
    return QStringLiteral("the sound cannot be played: %1").arg(m_.audio.ConnectFailure());
}

SessionResult TSession::Fail(const QString &path, const QString &reason)
{
    Logging::ReportFailure(lcSession(), QStringLiteral("Cannot open %1: %2").arg(path, reason));
    scenes_.Clear();
    VideoClosed();
    emit OpenFailed(path, reason);
    return SessionResult::Failed(reason);
}

void TSession::Close()
{
    emit Closing(videoPath_);
    scenes_.Clear();
    play_->SetPlainChecked(false);
    m_.navigation.Stop();
    DisconnectStreams(true);
    m_.video.SetGraph(nullptr);
    m_.navigation.GraphBuilder->Clear();
    FollowSoundAlone(false);
    VideoClosed();
    emit Closed();
}

void TSession::ReleaseMedia()
{
    DisconnectStreams(false);
}

// `showPanel`: the video window shows its panel in place of the picture.
void TSession::DisconnectStreams(bool showPanel)
{
    m_.audio.DisconnectAudio();
    m_.audio.ResetAudioDecoderSearch();
    m_.video.DisconnectVideo(showPanel);
    m_.video.ResetDecoderSearch();
}

// Without pictures the navigation takes the graph's own position.
void TSession::FollowSoundAlone(bool on)
{
    if (!on) {
        soundPositionTimer_->stop();
        return;
    }
    m_.navigation.FramesNotifier = nullptr;
    m_.navigation.ReReadLength();
    m_.navigation.SetFrameDuration(SoundAloneStep);
    soundPositionTimer_->start();
}

void TSession::NextScene()
{
    sceneNavigation_->Next();
}

void TSession::PreviousScene()
{
    sceneNavigation_->Previous();
}

// --- Naming ----------------------------------------------------------------------------------------

void TSession::SetGrabSource(TGrabSource *source)
{
    source_ = source;
    if (source_)
        source_->SetForcedAspect(s_->iaForcerAspectRatio->Value());
}

void TSession::VideoOpened(const QString &path, bool hasVideoStream, const QSize &pictureSize)
{
    videoPath_ = path;
    videoStream_ = hasVideoStream;
    RebuildNextImageName();
    // A frame of the previous video must not be saved under this one's name.
    capturedFrame_ = QImage();
    snapshot_ = QImage(pictureSize, QImage::Format_RGB888);
    snapshot_.fill(Qt::black);
    snapshotSaved_ = false;
    if (s_->baRAZWhenOpenFile->Value())
        s_->iaNextNum->SetValue(1);
    emit VideoChanged(path, hasVideoStream, pictureSize);
}

void TSession::VideoClosed()
{
    videoPath_.clear();
    videoStream_ = false;
    capturedFrame_ = QImage();
    emit VideoChanged(QString(), false, QSize());
}

QString TSession::NumberText() const
{
    return ImageName::NumberText(s_->iaNextNum->Value(), s_->iaDigits->Value());
}

// Values that would name images out of place or not at all are turned into sane ones: an empty
// folder is the default folder, a root is a name (its separators become "_"), the digits and the
// JPEG quality stay within what a name and the encoder can take.
void TSession::AdmitNamingValues()
{
    TWidestringAction &folder = *s_->waDossierSave;
    folder.Admit = [&folder](const QString &given) {
        if (!given.trimmed().isEmpty())
            return given;
        const QString taken = ImageName::DefaultPicturesFolder();
        folder.WarnTaken(given, QStringLiteral("an empty folder"), taken);
        return taken;
    };
    TWidestringAction &root = *s_->waDefaultRacine;
    root.Admit = [&root](const QString &given) {
        QString taken = given;
        taken.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (taken != given)
            root.WarnTaken(given, QStringLiteral("a path, not a name"), taken);
        return taken;
    };
    s_->iaDigits->Admit = s_->iaDigits->Within(1, ImageName::MaxDigits);
    s_->iaJpegCompressionQuality->Admit = s_->iaJpegCompressionQuality->Within(1, 100);
}

void TSession::RebuildNextImageName()
{
    RebuildNextImageNameAt(source_ ? source_->CurrentTime() : 0);
}

void TSession::RebuildNextImageNameAt(int64_t time)
{
    imageRoot_ = ImageName::Root(s_->iaNomFichierImage->Value(), s_->waDefaultRacine->Value(), videoPath_,
                                 s_->baLimiterLongueur->Value(), s_->iaRacineLength->Value());
    const int ajouter = s_->iaImageAjouter->Value();
    // Any other value keeps the last path whole, extension included.
    if (ajouter == 0 || ajouter == 1)
        nextImagePath_ = ImageName::Compose(
            s_->waDossierSave->Value(), imageRoot_,
            ajouter == 1 ? NumberText()
                         : ImageName::TimeStampText(time, source_ ? source_->FrameDuration() : 0),
            ImageName::FormatOf(s_->iaImageExtension->Value()));
    emit NextImageNameChanged(nextImagePath_);
}

// --- Grabbing ----------------------------------------------------------------------------------------

SessionResult TSession::Capture()
{
    if (source_)
        source_->WaitForFreshFrame();
    // A capture that gets no picture must not leave an older one to be saved under a new name.
    capturedFrame_ = QImage();
    if (!videoStream_ || !source_) {
        RebuildNextImageName();
        return SessionResult::Failed(NoVideoText());
    }
    QImage frame;
    int64_t time = source_->CurrentTime();
    const bool grabbed = source_->GrabCurrentImage(frame, time);
    RebuildNextImageNameAt(time);
    if (!grabbed || frame.isNull())
        return SessionResult::Failed(NoPictureText());
    TakeFrame(frame, source_->DisplayAspect(), source_->PositionText(time));
    return SessionResult::Done();
}

void TSession::TakeFrame(const QImage &native, const QSize &displayAspect, const QString &positionText)
{
    capturedFrame_ = s_->baImageDeinterlacer->Value() ? deinterlacer_.Deinterlace(native) : native;
    snapshot_ = SnapshotScaler::Stretch(capturedFrame_, displayAspect);
    snapshotSaved_ = false;
    emit Captured(snapshot_, positionText, QFileInfo(nextImagePath_).fileName());
}

SessionResult TSession::Grab()
{
    emit Grabbing();
    SessionResult result = CaptureOrReport(QStringLiteral("grab"));
    if (result)
        result = SaveSnapshot();
    emit Grabbed(bool(result));
    return result;
}

SessionResult TSession::Copy()
{
    const SessionResult result = CaptureOrReport(QStringLiteral("copy"));
    if (result)
        QGuiApplication::clipboard()->setImage(capturedFrame_);
    return result;
}

SessionResult TSession::CaptureOrReport(const QString &operation)
{
    const SessionResult captured = Capture();
    return captured ? captured : FailTaking(operation, captured.reason);
}

// A grab, copy or save that found nothing to take is told: on standard error always, naming the
// video, and in a message when a video is open.
SessionResult TSession::FailTaking(const QString &operation, const QString &reason)
{
    const QString named = videoPath_.isEmpty() ? reason : QStringLiteral("%1 (%2)").arg(reason, videoPath_);
    Logging::ReportFailure(lcSession(), QStringLiteral("Cannot %1: %2").arg(operation, named));
    if (videoStream_)
        emit Failed(reason);
    return SessionResult::Failed(reason);
}

// Without a captured picture there is nothing to save: the blank thumbnail of a video just opened,
// or a grab that found no picture on show.
SessionResult TSession::SaveSnapshot()
{
    if (capturedFrame_.isNull())
        return FailTaking(QStringLiteral("save"), videoStream_ ? NoPictureText() : NoVideoText());
    return SaveClaimed(QString(), [this](const QString &) { return WriteSnapshot(); });
}

SessionResult TSession::SaveImage(const QImage &image, const QString &tag)
{
    return SaveClaimed(tag, [this, &image](const QString &path) {
        const SessionResult written = WriteImage(image, path);
        if (written)
            AdvanceNumber();
        return written;
    });
}

// The name is claimed before `write` writes under it; declining to replace a file is not a
// failure, and a write that fails takes back the name it had claimed.
SessionResult TSession::SaveClaimed(const QString &tag,
                                    const std::function<SessionResult(const QString &)> &write)
{
    QString path;
    const AtomicFile::Claim claim = ClaimImageName(tag, path);
    if (claim == AtomicFile::Claim::Taken && s_->baConfirmerImage->Value() && !ConfirmOverwrite(path))
        return SessionResult::Done();
    const SessionResult written = write(path);
    if (!written && claim == AtomicFile::Claim::Created)
        QFile::remove(path);
    return written;
}

// Makes the next image's name, with `tag` before its extension, this session's before the image
// is written (`path`): the file is created exclusively, so parallel jobs never write one file. A
// name another program took since this program started is passed over: the running number moves
// on, another name gets "_2", "_3"... A file that was there before, or that this session wrote,
// is the user's to keep or replace. Failed leaves the write to tell why.
AtomicFile::Claim TSession::ClaimImageName(const QString &tag, QString &path)
{
    path = ImageName::WithTag(nextImagePath_, tag);
    const QString wanted = path;
    for (int passed = 1;; ++passed) {
        QString reason;
        const AtomicFile::Claim claim = AtomicFile::CreateNew(path, reason);
        if (claim != AtomicFile::Claim::Taken || !TakenByAnother(path) || passed > MaxNamesPassed)
            return claim;
        if (s_->iaImageAjouter->Value() == 1) {
            AdvanceNumber();
            RebuildNextImageName();
            path = ImageName::WithTag(nextImagePath_, tag);
        } else {
            path = ImageName::WithSuffix(wanted, passed + 1);
            if (tag.isEmpty()) {
                nextImagePath_ = path;
                emit NextImageNameChanged(nextImagePath_);
            }
        }
    }
}

bool TSession::TakenByAnother(const QString &path) const
{
    return !written_.contains(path) && QFileInfo(path).lastModified() >= ProcessStartTime();
}

QString TSession::NoPictureText()
{
    return QStringLiteral("There is no picture to grab: no frame of this video could be shown. "
                          "No image was saved.");
}

QString TSession::NoVideoText()
{
    return QStringLiteral("There is no picture to grab: no video is open. No image was saved.");
}

SessionResult TSession::WriteSnapshot()
{
    const QString path = nextImagePath_;
    const SessionResult written = WriteImage(snapshot_, path);
    if (written) {
        snapshotSaved_ = true;
        emit SnapshotWritten(path);
        AdvanceNumber();
    }
    return written;
}

SessionResult TSession::WriteImage(const QImage &image, const QString &path)
{
    const SnapshotWriter::Result result =
        SnapshotWriter::Write(image, path, ImageName::FormatOf(s_->iaImageExtension->Value()),
                              s_->iaJpegCompressionQuality->Value());
    if (!result.ok) {
        Logging::ReportFailure(lcSession(), QStringLiteral("Cannot save %1 - %2").arg(path, result.error));
        emit Failed(result.error);
        return SessionResult::Failed(result.error);
    }
    qCDebug(lcSession).noquote() << "Saved" << path;
    written_.insert(path);
    return SessionResult::Done();
}

bool TSession::ConfirmOverwrite(const QString &path)
{
    DialogService::Question question;
    question.title = QStringLiteral("Warning");
    question.text = QStringLiteral("The file %1 already exists. Do you want to replace it?\n\n"
                                   "Click on \"Yes to All\" to stop being prompted.")
                        .arg(path);
    question.choices = {{Yes, QStringLiteral("Yes")},
                        {No, QStringLiteral("No")},
                        {Cancel, QStringLiteral("Cancel")},
                        {YesToAll, QStringLiteral("Yes to All")}};
    question.defaultChoice = No; // closing the question keeps the file
    question.headlessAnswer = No;
    switch (DialogService::Current().Ask(question)) {
    case Yes:
        return true;
    case YesToAll:
        s_->baConfirmerImage->SetValue(false);
        return true;
    case Cancel:
        AbortFlag = true;
        return false;
    default:
        return false;
    }
}

void TSession::AdvanceNumber()
{
    // The largest number stays: the next save then asks before replacing its file.
    const int next = s_->iaNextNum->Value();
    s_->iaNextNum->SetValue(next < INT_MAX ? next + 1 : next);
}
