#include "NavMan.h"

#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "framework/WidestringAction.h"
#include "media/AvSource.h"
#include "media/FramesNotifier.h"
#include "media/MediaLog.h"
#include "media/PictureFiller.h"
#include "media/PositionText.h"
#include "media/StreamMessages.h"
#include "platform/core/Logging.h"
#include "platform/graph/DecoderFilter.h"
#include "platform/graph/KeyFrameIndex.h"
#include "platform/graph/MediaGuids.h"
#include "platform/graph/RendererFilter.h"
#include "platform/graph/VideoDecoderFilter.h"

#include <limits>

TNavMan::TNavMan(QObject *owner) : TDVMan(owner), filler_(new TPictureFiller(this)) {}

bool TNavMan::SeekPrecision() const
{
    return seekPrecision_ && seekPrecision_->Checked();
}

// --- Seeking --------------------------------------------------------------------------------

void TNavMan::ShowSeeking(bool seeking)
{
    if (Quiet)
        return;
    emit SeekingChanged(seeking);
    const TDisplayEvent &event = seeking ? OnDisplaySeek : OnDisplayNormal;
    if (event)
        event();
}

// Runs `seek` (to `target`) unless another one is under way, with the displays showing it. A seek
// that leaves the chain stuck is told when the operation ends (OperationEnded).
void TNavMan::RunSeek(const std::function<void()> &seek, int64_t target)
{
    if (seeking_)
        return;
    const TOneDeadline deadline(*this);
    seeking_ = true;
    ShowSeeking(true);
    seek();
    ShowSeeking(false);
    seeking_ = false;
    if (GraphBuilder->AnyFilterStuck() && !stuckAt_)
        stuckAt_ = target;
}

// Told once the operation that left the chain stuck has ended, its waits over.
void TNavMan::OperationEnded()
{
    if (const std::optional<int64_t> target = std::exchange(stuckAt_, std::nullopt))
        emit ChainStuck(*target);
}

void TNavMan::Seek(bool wait, int64_t position)
{
    if (position >= EndLimit - FrameDuration)
        position = EndLimit - FrameDuration;
    if (position < StartLimit)
        position = StartLimit;
    RunSeek([&] { SeekCore(wait, position); }, position);
}

void TNavMan::SeekCore(bool wait, int64_t position)
{
    filler_->Settle(DecoderFilter::NoTime);
    try {
        const int state = GraphState();
        const bool playing = state == 3 && FramesNotifier;
        const bool wasActive = playing && FramesNotifier->Active();
        Pause();
        if (onAbsolutePosition)
            onAbsolutePosition(position);
        if (playing)
            FramesNotifier->SetActive(false);
        ApplyPosition(position);
        if (playing)
            FramesNotifier->SetActive(wasActive);
        if (wait)
            WaitRendererSettled();
        if (state == 3)
            Play();
        else
            Pause();
    } catch (...) {
        // A refused command leaves the displays as they were.
        Logging::ReportFailure(lcMedia(), QStringLiteral("Seek refused: ") + Logging::CurrentFailureReason());
    }
}

void TNavMan::ApplyPosition(int64_t position)
{
    if (MediaSeeking->SetTimeFormat(TIME_FORMAT_MEDIA_TIME) != S_OK)
        return;
    uint32_t capabilities = 0;
    if (MediaSeeking->GetCapabilities(capabilities) == E_FAIL || !(capabilities & AM_SEEKING_CanSeekAbsolute))
        return;
    REFERENCE_TIME current = position, stop = INT64_MAX;
    MediaSeeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, &stop,
                               AM_SEEKING_AbsolutePositioning);
}

void TNavMan::PreciseSeek(int64_t target)
{
    if (target == 0)
        GoStart();
    else if (target >= Duration - FrameDuration)
        GoEnd();
    else if (!FramesNotifier)
        Seek(true, target); // no video: the graph's own position is all there is
    else
        PreciseCore(target);
}

// Whether decoding on from the picture on screen reaches `target` sooner than a seek, which
// starts at the key frame before the target: so when no key frame lies between them and the
// stream has not ended. Without the container's index, only for a short way.
bool TNavMan::DecodesOnTo(int64_t target) const
{
    const int64_t current = StreamPosition();
    const ::RendererFilter *renderer = VideoRenderer();
    if (target <= current || GraphState() != 2 || (renderer && renderer->Ended()))
        return false;
    for (const FilterPtr &filter : GraphBuilder->Filters()) {
        REFERENCE_TIME key;
        if (const auto *index = filter->Query<KeyFrameIndex>();
            index && index->KeyFrameAtOrBefore(target, key))
            return key <= current;
    }
    return target - current <= DecodeOnWithoutIndex;
}

// The position of the stream's picture, which a still from the cache may hide.
int64_t TNavMan::StreamPosition() const
{
    if (const ::RendererFilter *renderer = VideoRenderer())
        if (renderer->ShowsStill())
            if (const auto streamed = renderer->LastStreamed())
                return FramesNotifier->PositionOf(*streamed);
    return FramesNotifier->CurrentTime;
}

void TNavMan::SetPictureCacheBytes(size_t bytes)
{
    PictureCacheBytes = bytes;
    if (VideoDecoderFilter *decoder = VideoDecoder())
        GivePictureMemory(*decoder);
}

// The decoder keeps pictures within PictureCacheBytes, less what the picture filler's decoder may
// hold besides the pictures it fills in: the heap keeps that memory for the next fill.
void TNavMan::GivePictureMemory(VideoDecoderFilter &decoder) const
{
    decoder.SetPictureMemory(PictureCacheBytes, TPictureFiller::CodecPictures);
}

// The video renderer as the graph's renderer class: what it holds and shows.
const ::RendererFilter *TNavMan::VideoRenderer() const
{
    return dynamic_cast<const ::RendererFilter *>(RendererFilter);
}

VideoDecoderFilter *TNavMan::VideoDecoder() const
{
    const Pin *upstream = FramesNotifier ? FramesNotifier->Input()->ConnectedTo() : nullptr;
    return upstream ? dynamic_cast<VideoDecoderFilter *>(&upstream->Owner()) : nullptr;
}

// Every renderer lets go of what it holds and takes the first sample from `mediaTime` on.
void TNavMan::SkipRenderersTo(int64_t mediaTime)
{
    for (const FilterPtr &filter : GraphBuilder->Filters())
        if (auto *renderer = dynamic_cast<::RendererFilter *>(filter.get()))
            renderer->SkipTo(mediaTime);
}

// Decoders leave out the pictures before `mediaTime` nothing refers to (NoTime: none).
void TNavMan::SkipUnreferencedBefore(int64_t mediaTime)
{
    for (const FilterPtr &filter : GraphBuilder->Filters())
        if (auto *decoder = dynamic_cast<DecoderFilter *>(filter.get()))
            decoder->SkipUnreferencedBefore(mediaTime);
}

// The graph is paused. Ahead within the same group of pictures the stream simply decodes on;
// otherwise it is positioned at the target, so the source starts at the key frame before it and
// the segment at the target itself, sound before it is dropped by the audio renderer, and a later
// play goes on from the target without replaying what lies before it. Either way pictures before
// the target are held back and the alarm lets the target through.
void TNavMan::PreciseCore(int64_t target, CachedPictures cached)
{
    const TOneDeadline deadline(*this);
    filler_->Settle(target);
    int64_t last = DecoderFilter::NoTime;
    RunSeek([&] { last = HoldBackTo(target, cached); }, target);
    // The file ended before the target (a length read from an index or a bit rate may promise
    // more than the file holds): its last picture is shown, not the one the seek left on screen.
    if (last != DecoderFilter::NoTime)
        RunSeek([&] { HoldBackTo(last, CachedPictures::Bypass); }, last);
    ScheduleFill();
}

// The user may look at the picture the stream is paused on: the pictures before it are filled in
// meanwhile.
void TNavMan::ScheduleFill()
{
    if (VideoDecoderFilter *decoder = VideoDecoder(); decoder && GraphState() == 2)
        filler_->Schedule(*GraphBuilder, *decoder, PictureOnShow(), FrameDuration, PictureCacheBytes);
}

// The position of the latest picture decoded, when the stream ended before `target`; NoTime
// otherwise.
int64_t TNavMan::HoldBackTo(int64_t target, CachedPictures cached)
{
    int64_t last = DecoderFilter::NoTime;
    try {
        Pause();
        const bool decodeOn = DecodesOnTo(target);
        if (onAbsolutePosition)
            onAbsolutePosition(target);
        ArmAlarm(target);
        if (cached == CachedPictures::Bypass || !ShowCached(target)) {
            ArmAlarm(target); // a still refused further down may have used the alarm up
            KeepPicturesBefore(target, decodeOn);
            SkipUnreferencedBefore(target - FrameDuration / 2);
            if (decodeOn)
                SkipRenderersTo(target - FrameDuration / 2);
            else
                ApplyPosition(target);
            WaitForTarget();
            last = PictureEndingBefore(target);
        }
    } catch (...) {
        Logging::ReportFailure(lcMedia(),
                               QStringLiteral("Precise seek refused: ") + Logging::CurrentFailureReason());
    }
    SkipUnreferencedBefore(DecoderFilter::NoTime);
    if (VideoDecoderFilter *decoder = VideoDecoder())
        decoder->KeepPicturesFrom(DecoderFilter::NoKeep);
    FramesNotifier->ClearAlarm(0);
    FramesNotifier->PassSamples = true;
    waitingForTarget_ = false;
    return last;
}

// After the wait for `target`: when the renderer settled with the target still to come (the
// stream ended first), the position of the latest picture the decoder gave; NoTime otherwise.
int64_t TNavMan::PictureEndingBefore(int64_t target) const
{
    const VideoDecoderFilter *decoder = VideoDecoder();
    FILTER_STATE state;
    if (!decoder || decoder->LatestPicture() == DecoderFilter::NoTime || !FramesNotifier->AlarmArmed(0) ||
        !RendererFilter || RendererFilter->GetState(0, state) == VFW_S_STATE_INTERMEDIATE)
        return DecoderFilter::NoTime;
    const int64_t latest = FramesNotifier->PositionOf(decoder->LatestPicture());
    return latest < target - FrameDuration / 2 ? latest : DecoderFilter::NoTime;
}

// Pictures are held back from the renderer until the alarm at `target` lets the first one at
// or after it through.
void TNavMan::ArmAlarm(int64_t target)
{
    FramesNotifier->PassSamples = false;
    FramesNotifier->SetAlarmWindow(0, Handle());
    FramesNotifier->SetAlarm(0, target);
    waitingForTarget_ = true;
}

// The paused, settled renderer shows the picture at `target` from the decoder's cache, through
// the frames notifier as a decoded one would pass. False when the cache does not hold it.
bool TNavMan::ShowCached(int64_t target)
{
    VideoDecoderFilter *decoder = VideoDecoder();
    FILTER_STATE state;
    if (!decoder || !RendererFilter || GraphState() != 2 ||
        RendererFilter->GetState(0, state) == VFW_S_STATE_INTERMEDIATE)
        return false;
    GivePictureMemory(*decoder);
    return decoder->ShowCached(target - FrameDuration / 2) == S_OK;
}

// The decoder keeps, until the seek ends, the picture it lands on: decoded in any case, it costs
// no decoding, and stepping back over pictures stepped forward through costs nothing. A step back
// decodes from the key frame: it also keeps the pictures before the target that fit in the
// cache, so the next steps back cost nothing either. Keeping those means decoding pictures a seek
// could leave out, so other seeks, and steps forward, keep only their target, and only in place
// of the oldest picture kept: memory touched for the first time would cost them more than they
// take.
void TNavMan::KeepPicturesBefore(int64_t target, bool decodeOn)
{
    VideoDecoderFilter *decoder = VideoDecoder();
    if (!decoder || !FramesNotifier)
        return;
    GivePictureMemory(*decoder);
    const int64_t behind = PictureOnShow() - target;
    const bool stepBack = behind > 0 && behind <= StepBackFrames * FrameDuration;
    const int64_t pictures = decodeOn || !stepBack ? 0 : decoder->CachedPicturesFit();
    decoder->Cache().AllowGrowth(pictures > 0);
    decoder->KeepPicturesFrom(target - FrameDuration / 2 - pictures * FrameDuration);
}

// Until the paused renderer holds a picture after the seek's flush: the target, the only one the
// frames notifier lets through. The renderer also settles when the stream ends before the target;
// a chain stuck will never bring it, and the time-out ends the wait whatever happens.
void TNavMan::WaitForTarget()
{
    auto settled = [this] {
        FILTER_STATE state;
        return !RendererFilter || RendererFilter->GetState(0, state) != VFW_S_STATE_INTERMEDIATE ||
               GraphBuilder->AnyFilterStuck();
    };
    MessageWindow::WaitDeliveringSent(settled, PreciseSeekTimeoutMs);
}

// --- Positions and displays ------------------------------------------------------------------

int64_t TNavMan::PictureOnShow() const
{
    if (const ::RendererFilter *renderer = VideoRenderer())
        if (const auto shown = renderer->LastShown())
            return FramesNotifier->PositionOf(*shown);
    return FramesNotifier->CurrentTime;
}

int64_t TNavMan::CurrentPosition()
{
    int64_t position = 0;
    if (FramesNotifier) {
        position = PictureOnShow();
    } else if (MediaSeeking->GetCurrentPosition(position) != S_OK) {
        return 0;
    }
    const QString text = PositionText(position, FrameDuration);
    if (text == LastPositionText)
        return position;
    LastPositionText = text;
    if (EditFollows)
        emit PositionTextChanged(text);
    if (SliderFollows)
        emit SliderValueChanged(int(position / SliderUnit));
    if (OnKPosition && EndLimit > StartLimit)
        OnKPosition(int((position - StartLimit) * SliderUnit / (EndLimit - StartLimit)));
    if (onTime)
        onTime(position);
    return position;
}

// A picture passed the frames notifier (`text` is its position): the displays show the picture
// on screen, which while playing is the one before it until its time comes.
void TNavMan::ShowFrameTime(const QString &text)
{
    if (OnDisplayTime)
        OnDisplayTime(text);
    CurrentPosition();
}

void TNavMan::GoTo(int64_t position)
{
    if (SeekPrecision())
        PreciseSeek(position);
    else
        Seek(true, position);
}

void TNavMan::Forward(int64_t step)
{
    int64_t position = CurrentPosition() + step;
    if (position >= EndLimit)
        position = EndLimit;
    if (position < StartLimit)
        position = StartLimit;
    GoTo(position);
}

void TNavMan::Back(int64_t step)
{
    int64_t position = CurrentPosition() - step;
    if (position < StartLimit)
        position = StartLimit;
    GoTo(position);
}

void TNavMan::GoStart()
{
    Seek(true, StartLimit);
}

// The ordinary seek lands on the key frame before the last position it reaches, a frame before
// the end limit; with precise positioning the last frame itself, at the end limit, is shown (or
// the last picture the file really holds, when its length promises more).
void TNavMan::GoEnd()
{
    if (SeekPrecision() && FramesNotifier && EndLimit > StartLimit)
        PreciseCore(EndLimit);
    else
        Seek(true, EndLimit);
}

void TNavMan::GoToText(const QString &text)
{
    GoTo(ParsePositionText(text, FrameDuration));
}

void TNavMan::Redisplay()
{
    if (Quiet)
        return;
    Quiet = true;
    if (GraphState() == 2 && FramesNotifier) {
        if (SeekPrecision())
            PreciseSeek(FramesNotifier->CurrentTime);
        else
            Seek(false, FramesNotifier->CurrentTime);
    }
    Quiet = false;
}

void TNavMan::SetRange(bool go, int64_t start, int64_t stop)
{
    EndLimit = stop - FrameDuration;
    StartLimit = start;
    const int64_t last = Duration - FrameDuration;
    if (EndLimit < 0)
        EndLimit = last;
    if (last < StartLimit)
        StartLimit = last;
    if (StartLimit < 0)
        StartLimit = 0;
    if (last < EndLimit)
        EndLimit = last;
    if (EndLimit < StartLimit)
        EndLimit = StartLimit;
    UpdateSliderRange();
    if (go) {
        Seek(true, StartLimit);
        return;
    }
    int64_t position = 0;
    MediaSeeking->GetCurrentPosition(position);
    Seek(true, std::clamp(position, StartLimit, EndLimit));
}

void TNavMan::ReReadLength()
{
    Duration = 0;
    if (MediaSeeking->GetDuration(Duration) != S_OK)
        Duration = 0;
    StartLimit = 0;
    SetFrameDuration(1);
}

void TNavMan::SetFrameDuration(int64_t value)
{
    if (value == 0)
        return;
    FrameDuration = value;
    if (FramesNotifier)
        FramesNotifier->FrameDuration = value;
    EndLimit = Duration - value;
    if (OnDuration)
        OnDuration(PositionText(Duration, value));
    UpdateSliderRange();
}

// The slider spans the limits: its minimum is the start, even when the length was not known
// yet when it was set.
std::pair<int, int> TNavMan::SliderRange() const
{
    const auto steps = [](int64_t position) {
        return int(std::clamp<int64_t>(position / SliderUnit, 0, std::numeric_limits<int>::max()));
    };
    return {steps(StartLimit), std::max(steps(StartLimit), steps(EndLimit))};
}

void TNavMan::UpdateSliderRange()
{
    const auto [minimum, maximum] = SliderRange();
    emit SliderRangeChanged(minimum, maximum);
}

void TNavMan::SetReferenceSource(TavSource *source)
{
    if (referenceSource_ && referenceSource_->Notifier())
        referenceSource_->Notifier()->SetNotifyDuration(false);
    referenceSource_ = source;
    if (source && source->Notifier()) {
        source->Notifier()->SetDurationWindow(Handle());
        source->Notifier()->SetNotifyDuration(true);
    }
}

// A still from the cache hides a stream held further on: the stream goes back to the still
// before it plays.
bool TNavMan::Play()
{
    if (const ::RendererFilter *renderer = VideoRenderer();
        renderer && FramesNotifier && renderer->ShowsStill())
        PreciseCore(PictureOnShow(), CachedPictures::Bypass);
    filler_->Settle(DecoderFilter::NoTime);
    return TDVMan::Play();
}

bool TNavMan::Stop()
{
    filler_->Settle(DecoderFilter::NoTime);
    const bool wasActive = FramesNotifier && FramesNotifier->Active();
    if (FramesNotifier)
        FramesNotifier->SetActive(false);
    const bool stopped = TDVMan::Stop();
    if (FramesNotifier)
        FramesNotifier->SetActive(wasActive);
    return stopped;
}

void TNavMan::FreeRunning(bool on)
{
    const int state = GraphState();
    GraphBuilder->Stop();
    if (onVitesse)
        onVitesse(on);
    if (on)
        GraphBuilder->SetSyncSource(nullptr);
    else
        GraphBuilder->SetDefaultSyncSource();
    GraphBuilder->Run();
    if (state != 3)
        GraphBuilder->Pause();
    WaitGraphSettled();
}

LRESULT TNavMan::WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_FRAMETIME:
        ShowFrameTime(TFramesNotifier::ReadTimeText(wParam));
        return 0;
    case WM_FRAMEDURATION:
        SetFrameDuration(int64_t(int32_t(uint32_t(wParam))));
        return 0;
    case WM_FRAMEALARM:
        if (FramesNotifier)
            FramesNotifier->PassSamples = true;
        waitingForTarget_ = false;
        return 0;
    default:
        return TDVMan::WndProc(msg, wParam, lParam);
    }
}

// --- Position field and slider ---------------------------------------------------------------

void TNavMan::PositionEditing(bool editing)
{
    EditFollows = !editing;
}

bool TNavMan::PositionEntered(const QString &text)
{
    if (!PositionTyping)
        return false;
    GoToText(text);
    return true;
}

void TNavMan::SliderPressed()
{
    SliderFollows = false;
}

// The picture goes where the slider is let go, to the exact frame when positioning is precise:
// an ordinary seek would show the key frame before it, which on a long group of pictures can be
// the very first frame.
void TNavMan::SliderReleased(int value)
{
    SliderFollows = true;
    GoTo(int64_t(value) * SliderUnit);
}

void TNavMan::SliderStepped(int value)
{
    GoTo(int64_t(value) * SliderUnit);
}

// --- Actions ---------------------------------------------------------------------------------

void TNavMan::CreateActions()
{
    ActionCatalogue::CreateActions(*this, ActionCatalogue::List::NavMan);
}

void TNavMan::LinkActions()
{
    seekPrecision_ = qobject_cast<TCheckAction *>(FindByInternalId(QStringLiteral("caSeekPrecision")));
    const std::pair<const char *, const char *> secondary[] = {
        {"naReculeDebut", "Ctrl+Shift+Home"},      {"naRecule10Minutes", "Ctrl+Shift+PgDown"},
        {"naRecule10Secondes", "Ctrl+Shift+Down"}, {"naRecule10Frames", "Ctrl+Shift+Left"},
        {"naAvanceFin", "Ctrl+Shift+End"},         {"naAvance10Minutes", "Ctrl+Shift+PgUp"},
        {"naAvance10Secondes", "Ctrl+Shift+Up"},   {"naAvance10Frames", "Ctrl+Shift+Right"},
    };
    for (const auto &[name, keys] : secondary)
        if (TCustomAbstractAction *action = FindByInternalId(QLatin1String(name)))
            action->SetSecondaryShortcuts({QLatin1String(keys)});
}

void TNavMan::InitNope(const char *name, const char *caption, const char *hint, std::function<void()> handler)
{
    auto *action = qobject_cast<TNopeAction *>(FindByInternalId(QLatin1String(name)));
    if (!action)
        return;
    action->SetCaption(QString::fromUtf8(caption));
    action->SetHint(QString::fromUtf8(hint));
    action->InternalApply = std::move(handler);
}

void TNavMan::InitCheck(const char *name, std::pair<const char *, const char *> captions,
                        std::pair<const char *, const char *> hints, std::function<void()> onTrue,
                        std::function<void()> onFalse)
{
    auto *action = qobject_cast<TCheckAction *>(FindByInternalId(QLatin1String(name)));
    if (!action)
        return;
    action->SetTrueCaption(QString::fromUtf8(captions.first));
    action->SetFalseCaption(QString::fromUtf8(captions.second));
    action->SetTrueHint(QString::fromUtf8(hints.first));
    action->SetFalseHint(QString::fromUtf8(hints.second));
    action->InternalTrueApply = std::move(onTrue);
    action->InternalFalseApply = std::move(onFalse);
}

void TNavMan::InitActions()
{
    InitCheck(
        "caPlay", {"Pause", "Play"}, {"Set Pause", "Play the video and/or Audio Stream"}, [this] { Play(); },
        [this] {
            // The picture waiting for its time is shown when the pause comes: the displays follow.
            Pause();
            CurrentPosition();
            ScheduleFill();
        });
    InitNope("naReculeDebut", "Start", "Move back to start", [this] { GoStart(); });
    InitNope("naReculeTrack", "", "Move back to the previous scene", nullptr);
    InitNope("naRecule10Minutes", "", "Go Back ten minutes", [this] { Back(TenMinutes); });
    InitNope("naReculeMinute", "", "Move back of a minute", [this] { Back(OneMinute); });
    InitNope("naRecule10Secondes", "", "Go back ten seconds", [this] { Back(TenSeconds); });
    InitNope("naReculeSeconde", "", "Move back of a second", [this] { Back(OneSecond); });
    InitNope("naRecule10Frames", "", "Go back ten frames", [this] { Back(10 * FrameDuration); });
    InitNope("naReculeFrame", "", "Go back a frame", [this] { Back(FrameDuration); });
    InitNope("naAvanceFin", "", "Move to the end", [this] { GoEnd(); });
    InitNope("naAvanceTrack", "", "Move forward to the next scene", nullptr);
    InitNope("naAvance10Minutes", "", "Move forward ten minutes", [this] { Forward(TenMinutes); });
    InitNope("naAvanceMinute", "", "Advance of a minute", [this] { Forward(OneMinute); });
    InitNope("naAvance10Secondes", "", "Move forward ten seconds", [this] { Forward(TenSeconds); });
    InitNope("naAvanceSeconde", "", "Move forward one second", [this] { Forward(OneSecond); });
    InitNope("naAvance10Frames", "", "Move forward ten frames", [this] { Forward(10 * FrameDuration); });
    InitNope("naAvanceFrame", "", "Move forward one frame", [this] { Forward(FrameDuration); });
    InitCheck(
        "caVitesseCompatible", {"Compatible speed", "Normal Speed"},
        {"Play video with highest speed compatible with the ressources of the CPU",
         "Play video at normal speed"},
        [this] { FreeRunning(true); }, [this] { FreeRunning(false); });
    if (seekPrecision_) {
        seekPrecision_->SetTrueHint(QStringLiteral("Disable the precise navigation in the video"));
        seekPrecision_->SetFalseHint(QStringLiteral("Enable accurate navigation in the video"));
    }
    if (auto *prepos = qobject_cast<TIntegerAction *>(FindByInternalId(QStringLiteral("iaSeekPrepos")))) {
        prepos->SetHint(QStringLiteral("Timeout used for a precise position (in milliseconds)"));
        // Milliseconds to 100 ns, multiplied in 32 bits.
        prepos->InternalApply = [this](const int &ms) { SeekPrepos = int32_t(uint32_t(ms) * 10000u); };
    }
    if (auto *cache = qobject_cast<TIntegerAction *>(FindByInternalId(QStringLiteral("iaPictureCache")))) {
        cache->SetHint(QStringLiteral("Memory for the pictures kept for steps back (in megabytes)"));
        cache->InternalApply = [this](const int &mb) { SetPictureCacheBytes(size_t(std::max(mb, 0)) << 20); };
    }
    if (auto *position =
            qobject_cast<TWidestringAction *>(FindByInternalId(QStringLiteral("waStrPosition")))) {
        position->SetHint(
            QStringLiteral("Select a position in hh: mm: ss: ff (and then press Enter) to play the video. "));
        position->InternalApply = [this](const QString &text) { GoToText(text); };
        // Any text is read, by where its characters stand; one that is no position is told.
        position->Admit = [this, position](const QString &text) {
            if (!IsPositionText(text))
                position->WarnTaken(text, QStringLiteral("which is not a position H:MM:SS:FF"),
                                    PositionText(ParsePositionText(text, FrameDuration), FrameDuration));
            return text;
        };
    }
}
