#pragma once

#include "session/Deinterlacer.h"
#include "session/SceneList.h"
#include "session/SessionResult.h"
#include "platform/core/AtomicFile.h"

#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QFileInfo;
class QTimer;
class TAudioMan;
class TBooleanAction;
class TCheckAction;
class TCustomKSActionList;
class TFileDevice;
class TGrabSource;
class TIntegerAction;
class TMediaFactory;
class TNavMan;
class TSceneNavigation;
class TVideoMan;
class TWidestringAction;

// The program's operations on one opened video, with no window: opening and closing it through
// the managers, the scenes read beside it, and grab-and-save (the picture on show captured,
// deinterlaced when asked, stretched to the display aspect, named and written). The window, a
// command-line job, scripts and tests all drive this one class; each listens to its signals for
// what to show. Every failure that ends an operation is logged once with its reason (counted for
// the job's exit status, see Logging::ReportFailure) and comes back in the SessionResult.
//
// The managers and the settings list are the caller's and must outlive the session. The grab
// source is not owned either (SetGrabSource). UI thread only.
class TSession : public QObject
{
    Q_OBJECT
  public:
    struct Managers {
        TNavMan &navigation;
        TVideoMan &video;
        TAudioMan &audio;
        TMediaFactory &factory;
    };
    // `settings` holds the naming and grab settings (the main window's list).
    TSession(Managers managers, TCustomKSActionList &settings, QObject *owner = nullptr);
    ~TSession() override;

    // --- The video -------------------------------------------------------------------------
    // Opens `path` in place of the video on show: sound through the audio manager, picture
    // through the video manager, the navigation at its start, the grab side renamed for it.
    // A file that can be neither shown nor heard fails with the reason, and leaves no video open.
    SessionResult Open(const QString &path);
    // Reports a name refused before any opening (missing, a folder, a refused type): a failure
    // told in Failed, which leaves the video on show as it is.
    SessionResult Refuse(const QString &path, const QString &reason);
    // Lets go of the video on show and its graph.
    void Close();
    // The managers let go of the media on show; the graph keeps what another stream still uses.
    void ReleaseMedia();
    const QString &VideoPath() const { return videoPath_; }
    bool HasVideoStream() const { return videoStream_; }
    // The scenes of the video on show, read from its scene file when it opened.
    const TSceneList &Scenes() const { return scenes_; }
    void NextScene();
    void PreviousScene();

    // --- Grabbing ----------------------------------------------------------------------------
    // Where grabs take their pictures from; nullptr grabs nothing. A new source is handed the
    // forced aspect setting at once, as it may come after the preferences were loaded.
    void SetGrabSource(TGrabSource *source);
    TGrabSource *GrabSource() const { return source_; }
    // The grab side of an opened video (`pictureSize`: its picture at the display aspect) or of
    // none: renames, forgets the captured frame, restarts the numbering when asked to; announced
    // by VideoChanged.
    void VideoOpened(const QString &path, bool hasVideoStream, const QSize &pictureSize);
    void VideoClosed();

    // The parts of the next image's name and its full path, as last rebuilt.
    const QString &ImageRoot() const { return imageRoot_; }
    QString NumberText() const;
    const QString &NextImagePath() const { return nextImagePath_; }
    // Recomputes the root and the next path from the settings; announced by NextImageNameChanged.
    void RebuildNextImageName();

    // The last grabbed picture at output size, the frame it came from at the video's stored size,
    // and whether the snapshot has been written since it was taken.
    const QImage &Snapshot() const { return snapshot_; }
    const QImage &CapturedFrame() const { return capturedFrame_; }
    bool SnapshotSaved() const { return snapshotSaved_; }

    // Renames and takes the picture on show from the grab source; fails, leaving no captured
    // frame, when there is no video or the renderer has no picture to give.
    SessionResult Capture();
    // The grab once the picture is taken: `native` deinterlaced when asked, kept as the captured
    // frame and stretched to `displayAspect` into the snapshot; announced by Captured.
    void TakeFrame(const QImage &native, const QSize &displayAspect, const QString &positionText);
    // Writes the snapshot under the next path, asking first when that file exists and the
    // confirmation is on (declining is not a failure; Cancel raises the AbortFlag).
    SessionResult SaveSnapshot();
    // Writes the snapshot as BMP or JPEG; on success marks it saved and advances the number.
    SessionResult WriteSnapshot();
    // Writes `image` (a contact sheet) under the next image name with `tag` before its extension,
    // claimed and confirmed as SaveSnapshot does; it counts as one image for the number.
    SessionResult SaveImage(const QImage &image, const QString &tag);
    // Capture, then SaveSnapshot; announced by Grabbing and Grabbed.
    SessionResult Grab();
    // Capture, then the captured frame, unscaled, on the clipboard.
    SessionResult Copy();
    // Reports that `operation` ("grab", "make a contact sheet") found nothing to take: logged once
    // naming the video, told in a message while a video is open; the result carries `reason`.
    SessionResult FailTaking(const QString &operation, const QString &reason);
    // What a user is told when there is no picture to save, or no video to grab from.
    static QString NoPictureText();
    static QString NoVideoText();

  signals:
    // Before the video on show is let go for `path`.
    void Opening(const QString &path);
    // The streams of `path` are connected; its first picture is still to come.
    void StreamsConnected(const QString &path);
    void Opened(const QString &path, bool hasVideo, bool hasAudio);
    void OpenFailed(const QString &path, const QString &reason);
    // The file opened, and the user is to be told something about it (a file cut short): `text`.
    void Noticed(const QString &path, const QString &text);
    // An operation failed in a way the user is to be told in a message (a grab or save that found
    // no picture or could not write, a name refused): `text` says what and why.
    void Failed(const QString &text);
    // Before the video on show is closed.
    void Closing(const QString &path);
    void Closed();
    // The grab side follows another video (an empty path: none).
    void VideoChanged(const QString &path, bool hasVideo, const QSize &pictureSize);
    void NextImageNameChanged(const QString &path);
    void NumberTextChanged(const QString &numberText);
    // A picture was grabbed: the snapshot, the position it was taken at and the name it will get.
    void Captured(const QImage &snapshot, const QString &positionText, const QString &fileName);
    void SnapshotWritten(const QString &path);
    // A grab starts, and has ended (`saved`: an image was written or the user declined to replace one).
    void Grabbing();
    void Grabbed(bool saved);

  private:
    struct Settings;
    SessionResult Fail(const QString &path, const QString &reason);
    SessionResult CaptureOrReport(const QString &operation);
    void DisconnectStreams(bool showPanel);
    SessionResult ConnectStreams(const QString &path);
    QString OpenFailure(const QFileInfo &file, const TFileDevice *device) const;
    void SettleOpened(const QString &path, bool video, bool audio, bool playing);
    void TellIfCutShort(const QString &path);
    void Recover(int64_t target);
    void FollowSoundAlone(bool on);
    void RebuildNextImageNameAt(int64_t time);
    void AdmitNamingValues();
    SessionResult SaveClaimed(const QString &tag, const std::function<SessionResult(const QString &)> &write);
    AtomicFile::Claim ClaimImageName(const QString &tag, QString &path);
    SessionResult WriteImage(const QImage &image, const QString &path);
    bool TakenByAnother(const QString &path) const;
    bool ConfirmOverwrite(const QString &path);
    void AdvanceNumber();

    Managers m_;
    std::unique_ptr<Settings> s_;
    TCheckAction *play_; // the navigation's play command
    TGrabSource *source_ = nullptr;
    QString videoPath_;
    bool videoStream_ = false;
    bool recovering_ = false; // opening the video again after its chain got stuck
    QString imageRoot_;
    QString nextImagePath_;
    QImage capturedFrame_;
    QImage snapshot_;
    bool snapshotSaved_ = false;
    // Names taken by others since the program started are passed over, this many at most.
    static constexpr int MaxNamesPassed = 10000;
    QSet<QString> written_; // every image this session wrote
    TDeinterlacer deinterlacer_;
    TSceneList scenes_;
    std::unique_ptr<TSceneNavigation> sceneNavigation_;
    QTimer *soundPositionTimer_; // refreshes the position while sound alone is open
};
