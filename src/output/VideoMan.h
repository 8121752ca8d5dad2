#pragma once

#include "media/FrameData.h"
#include "media/FramesNotifier.h"
#include "media/VideoData.h"
#include "output/DecoderSearch.h"
#include "output/WindowLessMan.h"
#include "platform/core/DateTime.h"
#include "platform/graph/GraphBuilderCallback.h"

#include <QLabel>
#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>
#include <set>

class TavSource;
class TGrapheMan;
class TLinkEdit;
class TNavMan;

// The inlay values the main window sends (wParam of WM_INCRUSTSYSDATE, WM_INCRUSTNUMBER,
// WM_INCRUSTFILENAME).
struct TIncrustSysDate {
    bool Present = false;
    TDateTime SysDate = 0;
};
struct TIncrustNumero {
    bool Present = false;
    QString Number;
};
struct TIncrustFileName {
    bool Present = false;
    QString FilePath;
};

// The windowless renderer's manager extended with the video stream of the media on show: it
// connects a source's video stream to the renderer through a decoder it searches for (and lets
// the user cycle to another), puts the frames notifier in front of the renderer, derives the
// display aspect from the stream, shows a message panel when there is no video or it cannot be
// decoded, expands the inlay patterns, and copies the picture on screen for the grab command.
// UI thread only; streaming threads reach it through its hidden window.
class TVideoMan : public TWindowLessMan, public GraphBuilderCallback
{
    Q_OBJECT
  public:
    using TNotifyStringEvent = std::function<void(const QString &text)>;
    using TErrorPanelEvent = std::function<QString()>;

    static constexpr const char *NoVideoDecoderName = "No Video Decoder";

    explicit TVideoMan(QObject *owner = nullptr);
    ~TVideoMan() override;

    TNotifyStringEvent OnNotifyVideoDecoder;
    TNotifyStringEvent OnNotifyVideoFormat;
    TErrorPanelEvent OnNoVideoStream;
    TErrorPanelEvent OnBadVideoStream;
    int leHeight = 32;

    // The graph manager the sources connect to (the navigation manager).
    void SetGrapheMan(TGrapheMan *manager) { grapheMan_ = manager; }

    // 0 no video, 1 video shown, 2 video present but not decodable.
    int VideoState() const { return videoState_; }
    TavSource *CurrentSource() const { return source_; }
    const QString &DecoderName() const { return search_.DecoderName(); }
    const Guid &DecoderClassId() const { return search_.DecoderClassId(); }
    const TVideoData &VideoData() const { return videoData_; }
    TFramesNotifier &FramesNotifier() const { return *framesNotifier_; }

    bool ConnectVideo(TavSource *source);
    // Why the last ConnectVideo() failed, for the user; empty after one that connected.
    const QString &ConnectFailure() const { return connectFailure_; }
    bool DisconnectVideo(bool showPanel);
    void ResetDecoderSearch();
    bool NextDecoder();

    std::vector<TFilterRec *> &DecoderCandidates() { return search_.Candidates; }
    void SetPostFilter(TFilterRec *record) { postFilter_ = record; }
    bool UseFramesNotifier = true;
    // Class ids (brace form) automatic connection must not choose.
    const std::set<QString> &ExcludedDecoders() const { return search_.Excluded(); }

    // HDR video tone-mapped to SDR BT.709 for display and grabs (on by default); the decoder on
    // show follows at its next picture.
    void SetToneMapping(bool on);

    int ForcedAspect() const { return forcedAspect_; }
    // 0 from the stream, 1 4:3, 2 16:9, 3 the picture's stored size.
    void SetForcedAspect(int mode);
    void SetDateOffset(double days) { dateOffset_ = days; }

    // The eight inlay patterns and their %D formats; the main window writes lines 0 and 1.
    std::array<QString, KInsertLineCount> InsertPatterns;
    std::array<QString, KInsertLineCount> DateFormats;
    void ComposeInsertLines();

    // The picture on screen at its native size, with the inlay as shown; false when none.
    // `mediaTime`, when given, gets that picture's media time.
    bool GrabCurrentImage(QImage &bitmap, int64_t *mediaTime = nullptr);

    HRESULT SelectedFilter(const Guid &classId) override;
    // Shows `richText` on the message panel instead of a picture, as when there is no video.
    void ShowMessage(const QString &richText);
    // The host control; the panel matching the video state is shown on it.
    void SetWindow(QWidget *control) override;

  signals:
    // The DV recording date of the picture on show changed (or came or went) while the stream
    // notifier sends its DV facts. UI thread.
    void InlayDVDateChanged();

  protected:
    LRESULT WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void CreateActions() override;
    void InitActions() override;
    void CreateWindowControls() override;
    void Layout() override;
    void PaintVideo() override;

  private:
    bool ConnectSource();
    bool ConnectChain(const MediaTypeKey &key);
    bool FailConnect(const QString &reason);
    TDecoderSearch::Ends SearchEnds() const;
    HRESULT InsertFilterBefore(Filter &filter, Pin &input);
    bool InsertFramesNotifier();
    bool InsertPostFilter();
    void ApplyAspect(const TVideoData &data);
    void NotifyFormat(const TVideoData &data);
    void ShowNoVideo();
    void ShowBadVideo();
    void ShowVideo();
    void ShowPanel(const QString &text, const QImage &picture);
    void ClearInlayValues();
    TIncrustDV DisplayedDV(const TIncrustDV &latest) const;
    void TakeInlayDV(const TIncrustDV &latest);
    QString ExpandPattern(const QString &pattern, const QString &dateFormat) const;
    Pin *StreamOutput() const;
    Pin *RendererInput() const;
    Graph *ManagerGraph() const;

    TGrapheMan *grapheMan_ = nullptr;
    TavSource *source_ = nullptr;
    QString connectFailure_;
    int videoState_ = 0;
    TDecoderSearch search_;
    TFilterRec *postFilter_ = nullptr;
    std::shared_ptr<TFramesNotifier> framesNotifier_;

    TVideoData videoData_;
    int forcedAspect_ = 0;
    bool toneMapping_ = true;

    // Inlay values, each with its present mark.
    bool dvDatePresent_ = false, timecodePresent_ = false, timePresent_ = false, sysDatePresent_ = false,
         numberPresent_ = false, fileNamePresent_ = false;
    TDateTime dvDate_ = 0, sysDate_ = 0;
    QString timecode_, time_, number_, fileName_, folder_, extension_;
    double dateOffset_ = 0;
    bool dvInlayOn_ = false; // the stream notifier sends its DV facts for the inlay

    QPointer<TLinkEdit> panelText_;
    QPointer<QLabel> panelPicture_;
};
