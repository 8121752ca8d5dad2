#pragma once

#include "media/DVMan.h"
#include "platform/graph/PictureCache.h"

#include <QString>

#include <optional>
#include <utility>

class TCheckAction;
class TFramesNotifier;
class TPictureFiller;
class RendererFilter;
class VideoDecoderFilter;

// The program's graph manager ("NavMan"): it plays and pauses, moves through the media by
// frames, seconds, minutes and to either end, goes to a typed position, follows a slider and
// shows the position of the picture on screen. Positions are media times in 100 ns units; one
// frame is the video stream's average time per frame, learnt from the notifiers' messages.
//
// A precise seek lands on the exact frame: pictures are held back in the frames notifier, the
// graph is positioned at the target (the source starts at the key frame before it) and, paused,
// decodes up to it; the frames notifier's alarm lets the target picture through, the paused
// renderer keeps it and no later picture can pass it. Every wait is bounded. UI thread only.
//
// The video decoder keeps, within PictureCacheBytes, the picture each precise seek and step
// forward lands on (in place of the oldest once the budget is full), and, while a step back (a
// precise seek to at most StepBackFrames frames before the picture on show) decodes from the key
// frame to its target, the pictures before the target. A later precise seek to one of them (the
// next step back) shows it from there as a still, without decoding, while the stream stays held
// where it was. Playing from a still first brings the stream back to it. While the user looks at
// a picture the seek landed on, the picture filler keeps the pictures before it in the background.
// Anything that moves the stream settles the filler first.
//
// The manager holds no widget: a position field and a slider follow it through its signals and
// hand the user's typing and dragging back through the methods below (in the main window,
// TPositionControls does both). Every signal is emitted on the UI thread.
class TNavMan : public TDVMan
{
    Q_OBJECT
  public:
    using TAbsolutePositionEvent = std::function<void(int64_t rt)>;
    using TKPositionEvent = std::function<void(int pos)>;
    using TDisplayTimeEvent = std::function<void(const QString &atimeStr)>;
    using TDurationEvent = std::function<void(const QString &aDurationStr)>;
    using TDisplayEvent = std::function<void()>;
    using TTimeEvent = std::function<void(int64_t rt)>;
    using TVitesseEvent = std::function<void(bool isVitesseMaxi)>;

    static constexpr int64_t TenMinutes = 6'000'000'000;
    static constexpr int64_t OneMinute = 600'000'000;
    static constexpr int64_t TenSeconds = 100'000'000;
    static constexpr int64_t OneSecond = 10'000'000;
    static constexpr int SliderUnit = 1024; // 100 ns units per slider step
    // Longest a precise seek waits for its target picture (decoding a long group of pictures at
    // high resolution on a slow machine stays well inside it).
    static constexpr int PreciseSeekTimeoutMs = 30000;
    // How far a precise seek decodes on instead of seeking when the source has no key frame index.
    static constexpr int64_t DecodeOnWithoutIndex = 10'000'000;

    explicit TNavMan(QObject *owner = nullptr);

    int64_t FrameDuration = 0;
    int64_t Duration = 0;
    int64_t StartLimit = 0;
    int64_t EndLimit = INT64_MAX;
    int64_t SeekPrepos = 10'000'000;
    // Memory for the decoded pictures kept for steps back; 0 keeps none. The setter also
    // applies it to the pictures kept now.
    size_t PictureCacheBytes = PictureCache::DefaultBudgetBytes;
    void SetPictureCacheBytes(size_t bytes);
    static constexpr int StepBackFrames = 10;
    // Set by the video manager when it connects a stream; not owned.
    TFramesNotifier *FramesNotifier = nullptr;
    QString LastPositionText;
    bool Quiet = false;
    // Enter in the position field goes to the typed position (PositionEntered).
    bool PositionTyping = false;
    // The position field shows the picture on screen, except while the user is in it.
    bool EditFollows = true;
    // The slider shows the picture on screen, except while the user holds it.
    bool SliderFollows = true;

    TAbsolutePositionEvent onAbsolutePosition;
    TKPositionEvent OnKPosition;
    TDisplayTimeEvent OnDisplayTime;
    TDurationEvent OnDuration;
    TDisplayEvent OnDisplaySeek;
    TDisplayEvent OnDisplayNormal;
    TTimeEvent onTime;
    TVitesseEvent onVitesse;

    TavSource *ReferenceSource() const { return referenceSource_; }
    void SetReferenceSource(TavSource *source);

    // The ordinary seek, clamped to the limits; with `wait`, until the renderer has settled.
    void Seek(bool wait, int64_t position);
    // To the exact frame at `target`; the graph ends paused on it.
    void PreciseSeek(int64_t target);
    // The position of the picture on screen; refreshes the displays when it changed.
    int64_t CurrentPosition();
    // The position of the picture on screen, with a video stream connected.
    int64_t PictureOnShow() const;
    void GoStart();
    void GoEnd();
    void Forward(int64_t step);
    void Back(int64_t step);
    void GoToText(const QString &text);
    // To `position`: to the exact frame when positioning is precise, else the ordinary seek.
    void GoTo(int64_t position);
    void SetRange(bool go, int64_t start, int64_t stop);
    void ReReadLength();
    // Shows the position text of the picture on screen, as the frames notifier reports it; without
    // pictures the window reports the graph's position.
    void ShowFrameTime(const QString &text);
    void SetFrameDuration(int64_t value);
    void Redisplay();
    // Plays without a reference clock (as fast as the machine allows) when on.
    void FreeRunning(bool on);
    bool Play() override;
    bool Stop() override;
    const TPictureFiller &PictureFiller() const { return *filler_; }
    // The decoder of the video stream the frames notifier watches, when it keeps pictures.
    VideoDecoderFilter *VideoDecoder() const;
    const ::RendererFilter *VideoRenderer() const;

    // Whether positioning goes to exact frames (the "SeekPrecision" setting).
    bool SeekPrecision() const;

    // The slider's range, in SliderUnits: the start limit to the end limit.
    std::pair<int, int> SliderRange() const;

    // What the position field and the slider hand back; UI thread.
    // The user went into the field (`editing`) or left it: meanwhile it does not follow the
    // picture, so what is typed stays.
    void PositionEditing(bool editing);
    // Enter in the field with `text` in it: goes to that position when PositionTyping is on.
    // False when it is off, and the key is left to the field.
    bool PositionEntered(const QString &text);
    // The user took hold of the slider: it stops following the picture.
    void SliderPressed();
    // The slider was let go at `value`: the picture goes there and the slider follows it again.
    void SliderReleased(int value);
    // The slider was moved to `value` by anything but a drag (a click beside the handle, a key,
    // the wheel): the picture goes there.
    void SliderStepped(int value);

  signals:
    // The position text of the picture on screen changed while the position field follows it.
    void PositionTextChanged(const QString &text);
    // The position of the picture on screen changed while the slider follows it; `value` in
    // SliderUnits.
    void SliderValueChanged(int value);
    // The limits or the frame duration changed the slider's range (SliderRange()).
    void SliderRangeChanged(int minimum, int maximum);
    // A seek started (true) or ended (false); not told while Quiet.
    void SeekingChanged(bool seeking);
    // A seek to `target` left the chain stuck (a thread that did not come back from its flush):
    // nothing will stream until the file is opened again in fresh filters.
    void ChainStuck(int64_t target);

  protected:
    LRESULT WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void OperationEnded() override;
    void CreateActions() override;
    void LinkActions() override;
    void InitActions() override;

  private:
    void SeekCore(bool wait, int64_t position);
    void ApplyPosition(int64_t position);
    void RunSeek(const std::function<void()> &seek, int64_t target);
    std::optional<int64_t> stuckAt_; // the target of a seek that left the chain stuck
    enum class CachedPictures { Serve, Bypass };
    void PreciseCore(int64_t target, CachedPictures cached = CachedPictures::Serve);
    int64_t HoldBackTo(int64_t target, CachedPictures cached);
    int64_t PictureEndingBefore(int64_t target) const;
    void ArmAlarm(int64_t target);
    bool ShowCached(int64_t target);
    void ScheduleFill();
    void GivePictureMemory(VideoDecoderFilter &decoder) const;
    void KeepPicturesBefore(int64_t target, bool decodeOn);
    int64_t StreamPosition() const;
    bool DecodesOnTo(int64_t target) const;
    void SkipRenderersTo(int64_t mediaTime);
    void SkipUnreferencedBefore(int64_t mediaTime);
    void WaitForTarget();
    void ShowSeeking(bool seeking);
    void UpdateSliderRange();
    void InitNope(const char *name, const char *caption, const char *hint, std::function<void()> handler);
    // Captions and hints as (checked, unchecked).
    void InitCheck(const char *name, std::pair<const char *, const char *> captions,
                   std::pair<const char *, const char *> hints, std::function<void()> onTrue,
                   std::function<void()> onFalse);

    bool seeking_ = false;
    TPictureFiller *filler_;
    bool waitingForTarget_ = false;
    TavSource *referenceSource_ = nullptr;
    TCheckAction *seekPrecision_ = nullptr;
};
