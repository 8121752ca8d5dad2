/*
 * Watches the samples that pass through an in-place transform filter and tells windows what they
 * carry: the video format, the audio format, the DV recording date and timecode, and each
 * picture's date/time inlay. Each sample is parsed into two records by a parser chosen from the
 * accepted media type. The streaming thread and the UI thread share these records under one
 * process-wide mutex. Comparing the records before and after parsing decides which notifications
 * go out. Video and audio messages carry the address of the live records, which receivers copy
 * through ReadVideoData and ReadFrameData; datecode, timecode and inlay messages carry a copy in a
 * ring slot, and a short history of timed inlay records lets InlayAt answer for a stream time.
 */
#include "Notifier.h"

#include "media/DvPacks.h"
#include "media/MediaTypeText.h"
#include "media/Mpeg2Header.h"
#include "media/StreamMessages.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/graph/MediaGuids.h"

#include <algorithm>
#include <cstdlib>

namespace
{

const QString DefaultDatecodeFormat = QStringLiteral("dddddd - tt");

// A GUID_NULL field of the accepted type accepts any offered value.
bool SameOrNull(const Guid &accepted, const Guid &offered)
{
    return accepted == GUID_NULL || accepted == offered;
}

// Only size and aspect count as a video change: a new frame rate or description alone posts
// nothing.
bool VideoChanged(const TVideoData &a, const TVideoData &b)
{
    return a.Width != b.Width || a.Height != b.Height || a.AspectX != b.AspectX || a.AspectY != b.AspectY ||
           a.AspectCode != b.AspectCode;
}

bool AudioChanged(const TframeData &a, const TframeData &b)
{
    return a.AudioCodec != b.AudioCodec || a.Channels != b.Channels || a.BitsPerSample != b.BitsPerSample ||
           a.SamplesPerSec != b.SamplesPerSec || a.AudioBitRate != b.AudioBitRate;
}

bool DatecodeChanged(const TframeData &a, const TframeData &b)
{
    return a.DateValid != b.DateValid || a.Datecode != b.Datecode || a.DatecodeText != b.DatecodeText;
}

bool TimecodeChanged(const TframeData &a, const TframeData &b)
{
    return a.TimecodeValid != b.TimecodeValid || a.TimecodeText != b.TimecodeText;
}

// Code 1 reads as 16x9 and any other code as 4x3; the callers pass it only 0 or 1.
const char *AspectSuffix(int aspectCode)
{
    return aspectCode == 1 ? " (16x9)" : " (4x3)";
}

// The recording date-time of the packs: valid only as a whole; a valid date with an invalid time
// still moves the datecode to that midnight, an invalid date keeps the previous datecode.
void ApplyRecordingDate(const TDvRecDate &date, TframeData &frame)
{
    // A negative year means the packs carried no date: the datecode is zeroed, unlike an
    // unencodable date, which keeps the previous datecode.
    if (date.Year < 0) {
        frame.Datecode = 0;
        frame.DateValid = false;
        return;
    }
    TDateTime day = 0;
    TDateTime value = 0;
    // Example: a valid day with an hour of 25 fails as a date-time but encodes as a date, so the
    // datecode becomes that midnight while DateValid stays false.
    const bool dateOk = TryEncodeDate(date.Year, date.Month, date.Day, day);
    frame.DateValid =
        TryEncodeDateTime(date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second, 0, value);
    if (frame.DateValid)
        frame.Datecode = value;
    else if (dateOk)
        frame.Datecode = day;
}

void ApplyTimecode(const std::array<uint8_t, 4> &timecode, TframeData &frame)
{
    // A first byte of 0x80 or more marks the timecode as absent; Timecode then keeps its previous
    // value and only the text changes.
    frame.TimecodeValid = timecode[0] < 0x80;
    if (!frame.TimecodeValid) {
        frame.TimecodeText = QStringLiteral("N/A");
        return;
    }
    // Example: bytes {1, 2, 3, 4} give "1:02:03:04"; the hours are not padded.
    frame.Timecode = timecode;
    frame.TimecodeText =
        QString::asprintf("%d:%.2d:%.2d:%.2d", timecode[0], timecode[1], timecode[2], timecode[3]);
}

} // namespace

const Guid TNotifier::ClassId{0x6B1E3C20, 0x41D7, 0x4F0A, {0x9C, 0x52, 0x3E, 0x7A, 0x10, 0x8D, 0x24, 0x01}};

TNotifier::TNotifier() : TransInPlaceFilter(ClassId, "Marvo Tessaly's Notifier")
{
    // ResetNotifier leaves notifyDuration_ alone, so the constructor clears it itself.
    ResetNotifier();
    notifyDuration_ = false;
}

std::mutex &TNotifier::RecordMutex()
{
    // A function-local static, created on first use: one mutex guards the records of every
    // notifier in the process.
    static std::mutex mutex;
    return mutex;
}

void TNotifier::ResetNotifier()
{
    notifyVideo_ = false;
    notifyAudio_ = false;
    notifyDatecode_ = false;
    notifyTimecode_ = false;
    // The switches are atomics and need no lock; the records' texts do, since the streaming thread
    // parses into them.
    const std::lock_guard lock(RecordMutex());
    datecodeFormat_ = DefaultDatecodeFormat;
    curFrame_.DateValid = false;
    curFrame_.TimecodeValid = false;
    curFrame_.DatecodeText = QStringLiteral("No Datecode");
    curFrame_.TimecodeText = QStringLiteral("No Timecode");
    curFrame_.AudioCodec.clear();
    curVideo_.SubtypeName.clear();
    // Zeroing the ring index and the history count makes InlayAt find nothing until new timed
    // samples arrive; historyNext_ keeps its place.
    ringIndex_ = 0;
    historyCount_ = 0;
}

void TNotifier::SetActiveSwitch(std::atomic<bool> &flag, bool on)
{
    flag = on;
    // Any of the four setters, even when switching off, turns parsing on in Transform.
    active_ = true;
}

void TNotifier::SetNotifyVideo(bool on)
{
    SetActiveSwitch(notifyVideo_, on);
}

void TNotifier::SetNotifyAudio(bool on)
{
    SetActiveSwitch(notifyAudio_, on);
}

void TNotifier::SetNotifyDatecode(bool on)
{
    SetActiveSwitch(notifyDatecode_, on);
}

void TNotifier::SetNotifyTimecode(bool on)
{
    SetActiveSwitch(notifyTimecode_, on);
}

void TNotifier::SetNotifyInlay(bool on)
{
    notifyInlay_ = on;
    // The current inlay is sent at once, synchronously, whichever way the switch goes.
    SendInlay();
}

void TNotifier::SetDatecodeFormat(const QString &format)
{
    const std::lock_guard lock(RecordMutex());
    datecodeFormat_ = format;
}

void TNotifier::SetAudioCodec(const QString &codec)
{
    {
        // The lock is released before ReadAudioFormat, which takes the same non-recursive mutex
        // itself.
        const std::lock_guard lock(RecordMutex());
        curFrame_.AudioCodec = codec;
    }
    // The format text was made when the stream connected, before its codec was known.
    MediaType type;
    // When the connection type cannot be read, the codec waits for the next format read and
    // AudioText stays as it was.
    if (Input()->ConnectionMediaType(type) == S_OK)
        ReadAudioFormat(type);
}

TAcceptedTypes TNotifier::AcceptedTypes() const
{
    const std::lock_guard lock(RecordMutex());
    return accepted_;
}

TVideoData TNotifier::CurVideo() const
{
    const std::lock_guard lock(RecordMutex());
    return curVideo_;
}

TframeData TNotifier::CurFrame() const
{
    const std::lock_guard lock(RecordMutex());
    return curFrame_;
}

// Receiving side of the address messages: the record is copied under the lock, so the copy holds
// the record's values when the message is handled, not when it was posted.
TVideoData TNotifier::ReadVideoData(intptr_t address)
{
    const std::lock_guard lock(RecordMutex());
    return *reinterpret_cast<const TVideoData *>(address);
}

TframeData TNotifier::ReadFrameData(intptr_t address)
{
    const std::lock_guard lock(RecordMutex());
    return *reinterpret_cast<const TframeData *>(address);
}

TIncrustDV TNotifier::ReadInlay(uintptr_t address)
{
    const std::lock_guard lock(RecordMutex());
    return *reinterpret_cast<const TIncrustDV *>(address);
}

// accepted_ comes from the last connection or streaming start; each of its three GUIDs left null
// accepts anything.
HRESULT TNotifier::CheckInputType(const MediaType &type)
{
    const TAcceptedTypes accepted = AcceptedTypes();
    const bool ok = SameOrNull(accepted.majortype, type.majortype) &&
                    SameOrNull(accepted.subtype, type.subtype) &&
                    SameOrNull(accepted.formattype, type.formattype);
    return ok ? S_OK : E_FAIL;
}

// Format types may differ; only major type and subtype must match for the in-place pass.
HRESULT TNotifier::CheckTransform(const MediaType &input, const MediaType &output)
{
    return input.majortype == output.majortype && input.subtype == output.subtype ? S_OK
                                                                                  : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT TNotifier::GetMediaType(int position, MediaType &type)
{
    if (position < 0)
        return E_INVALIDARG;
    // Only one output type is offered, the input's connection type, and none until the input is
    // connected.
    if (position > 0 || !Input()->IsConnected())
        return VFW_S_NO_MORE_ITEMS;
    return Input()->ConnectionMediaType(type);
}

HRESULT TNotifier::CompleteConnect(PIN_DIRECTION, Pin &pin)
{
    MediaType type;
    // The type of whichever pin connected becomes the accepted type; a failed query leaves it
    // unchanged and the connection still succeeds.
    if (pin.ConnectionMediaType(type) == S_OK) {
        const std::lock_guard lock(RecordMutex());
        accepted_ = {type.majortype, type.subtype, type.formattype};
    }
    return S_OK;
}

HRESULT TNotifier::SetMediaType(PIN_DIRECTION direction, const MediaType &type)
{
    if (direction == PINDIR_INPUT)
        TakeInputType(type);
    return S_OK;
}

HRESULT TNotifier::NewSegment(REFERENCE_TIME start, REFERENCE_TIME, double)
{
    const std::lock_guard lock(RecordMutex());
    // The segment counter lets InlayAt tell entries of the current segment from older ones;
    // segmentStart_ turns sample times into stream times in KeepInlay.
    segmentStart_ = start;
    ++segment_;
    return S_OK;
}

HRESULT TNotifier::StartStreaming()
{
    MediaType type;
    if (Input()->ConnectionMediaType(type) == S_OK) {
        const std::lock_guard lock(RecordMutex());
        accepted_ = {type.majortype, type.subtype, type.formattype};
    }
    // Makes the first Transform post both records even when nothing compared as changed.
    firstSample_ = true;
    return S_OK;
}

// The stream's format replaces the video record; a DV-info stream's aspect is unknown until a
// frame has been read. Runs on the UI thread while connecting, on the streaming thread when a
// sample brings a new type.
void TNotifier::TakeInputType(const MediaType &type)
{
    bool valid;
    {
        const std::lock_guard lock(RecordMutex());
        curVideo_ = DescribeVideoType(type);
        // AspectCode 2 differs from the 0 or 1 the first parsed DV frame sets, so that frame
        // compares as a video change and posts the video record again.
        if (type.formattype == FORMAT_DvInfo && type.format.size() >= 32 && notifyVideo_)
            curVideo_.AspectCode = 2;
        valid = curVideo_.Valid;
    }
    // Posted after the lock is released: PostVideoData sends synchronously and takes RecordMutex
    // itself, and the receiver reads through ReadVideoData under it.
    if (valid && (notifyVideo_ || notifyDatecode_ || notifyTimecode_))
        PostVideoData();
    if (ReadAudioFormat(type) && notifyAudio_)
        PostFrameData();
}

bool TNotifier::ReadAudioFormat(const MediaType &type)
{
    WAVEFORMATEX wave;
    // 18 bytes is the size of WAVEFORMATEX; any other format leaves the frame record alone and
    // returns false.
    if (type.formattype != FORMAT_WaveFormatEx || type.format.size() < 18 || !type.ReadFormat(wave))
        return false;
    const std::lock_guard lock(RecordMutex());
    TframeData &f = curFrame_;
    f.Channels = wave.nChannels;
    f.SamplesPerSec = static_cast<int32_t>(wave.nSamplesPerSec);
    // Example: 24000 average bytes per second give 192000, shown as "192Kb/s" only when the bits
    // per sample are 0.
    f.AudioBitRate = static_cast<int32_t>(wave.nAvgBytesPerSec * 8);
    f.BitsPerSample = wave.wBitsPerSample;
    f.AudioText = f.AudioCodec;
    // The text is rebuilt from the codec name each time: "PCM", 48000 Hz, 16 bits, 2 channels give
    // "PCM 48000Hz 16bits  stereo".
    if (f.SamplesPerSec > 0)
        f.AudioText += QStringLiteral(" %1Hz").arg(f.SamplesPerSec);
    if (f.BitsPerSample > 0)
        f.AudioText += QStringLiteral(" %1bits ").arg(f.BitsPerSample);
    else if (f.AudioBitRate > 0)
        f.AudioText += QStringLiteral(" %1Kb/s").arg(f.AudioBitRate / 1000);
    if (f.Channels == 1)
        f.AudioText += QStringLiteral(" mono");
    else if (f.Channels == 2)
        f.AudioText += QStringLiteral(" stereo");
    else
        f.AudioText += QStringLiteral(" %1 channels").arg(f.Channels);
    return true;
}

HRESULT TNotifier::Transform(Sample &sample)
{
    // Samples pass through unchanged either way; every sample returns S_OK.
    if (!active_)
        return S_OK;
    // Parsing and comparing happen under the lock; every post below runs with it released.
    const TChanges changed = ParseAndCompare(sample);
    if (notifyVideo_ && changed.video)
        PostVideoData();
    if (notifyAudio_ && changed.audio)
        PostFrameData();
    // The first sample after StartStreaming posts both records whatever changed; a later sample
    // that carries a new media type is handled by TakeInputType after its data was parsed under
    // the old accepted type.
    if (firstSample_) {
        PostFrameData();
        PostVideoData();
    } else if (sample.AttachedMediaType()) {
        TakeInputType(*sample.AttachedMediaType());
    }
    // Datecode and timecode go out as copies in ring slots, so each message keeps the values of
    // the sample that changed them.
    if (notifyDatecode_ && changed.datecode)
        PostRingSlot(WM_DATECODE, datecodeWindow_);
    if (notifyTimecode_ && changed.timecode)
        PostRingSlot(WM_TIMECODE, timecodeWindow_);
    firstSample_ = false;
    // While the switch is on, the inlay goes out synchronously for every sample.
    if (notifyInlay_)
        SendInlay();
    return S_OK;
}

// The records are compared under the same lock that parses into them: the UI thread rewrites
// their texts (reset, audio codec, datecode format) at any moment between two samples.
TNotifier::TChanges TNotifier::ParseAndCompare(const Sample &sample)
{
    const std::lock_guard lock(RecordMutex());
    const TframeData frameBefore = curFrame_;
    const TVideoData videoBefore = curVideo_;
    ParseSample(sample, accepted_);
    KeepInlay(sample);
    return {VideoChanged(curVideo_, videoBefore), AudioChanged(curFrame_, frameBefore),
            DatecodeChanged(curFrame_, frameBefore), TimecodeChanged(curFrame_, frameBefore)};
}

// Under RecordMutex.
void TNotifier::ParseSample(const Sample &sample, const TAcceptedTypes &accepted)
{
    const bool dvSubtype = accepted.subtype == MEDIASUBTYPE_dvsd ||
                           accepted.subtype == MediaGuids::FourCC(MediaGuids::Code("dvcp"));
    // A type matching none of the three parsers leaves both records unchanged, so nothing compares
    // as changed.
    if (accepted.formattype == FORMAT_MPEG2Video && accepted.subtype == MEDIASUBTYPE_MPEG2_VIDEO)
        ParseMpeg2(sample);
    else if ((accepted.formattype == FORMAT_VideoInfo || accepted.formattype == FORMAT_VideoInfo2) &&
             dvSubtype)
        ParseDvVideo(sample);
    else if (accepted.formattype == FORMAT_DvInfo)
        ParseDvInterleaved(sample);
}

void TNotifier::ParseMpeg2(const Sample &sample)
{
    const uint8_t *data = sample.Data();
    // A sample whose header fails MpegHeaderValid leaves the video record as it was.
    if (!MpegHeaderValid(data, sample.ActualLength()))
        return;
    curVideo_.Width = MpegWidth(data);
    curVideo_.Height = MpegHeight(data);
    curVideo_.AspectCode = static_cast<uint8_t>(MpegAspect(data));
    curVideo_.Fps = MpegFrameRate(data);
    curVideo_.Description = QStringLiteral("MPEG2");
    // Aspect codes 0 and 1 get a suffix; higher codes leave the description as plain "MPEG2".
    if (curVideo_.AspectCode < 2)
        curVideo_.Description += QLatin1String(AspectSuffix(curVideo_.AspectCode));
}

void TNotifier::ParseDvVideo(const Sample &sample)
{
    const size_t length = sample.ActualLength();
    // Only the exact frame sizes of the two systems are read, and the size alone picks the system.
    if (length != DvFrameSize625 && length != DvFrameSize525)
        return;
    curVideo_.Description = dvType1_ ? QStringLiteral("DV type 1") : curVideo_.SubtypeName;
    if (length == DvFrameSize625) {
        curVideo_.Description += QStringLiteral(" Pal");
        curVideo_.Fps = 25;
    } else {
        curVideo_.Description += QStringLiteral(" NTSC");
        curVideo_.Fps = 30000.0 / 1001.0;
    }
    curVideo_.AspectCode = DvIsWide(sample.Data(), length) ? 1 : 0;
    curVideo_.Description += QLatin1String(AspectSuffix(curVideo_.AspectCode));
    ReadDvPacks(sample.Data(), length);
}

// Interleaved DV: every fact of the picture and the sound from the frame's packs. Samples
// shorter than the ten sequences the pack readers look at are passed on unread.
void TNotifier::ParseDvInterleaved(const Sample &sample)
{
    const uint8_t *frame = sample.Data();
    const size_t length = sample.ActualLength();
    if (length < DvFrameSize525)
        return;
    curVideo_.Description = QStringLiteral("DV type1 ");
    // A system value other than 0 or 1 keeps the previous size, rate and size text, and the
    // description names no system.
    switch (DvSystem(frame, length)) {
    case 0:
        curVideo_.Width = 720;
        curVideo_.Height = 576;
        curVideo_.Fps = 25;
        curVideo_.Description += QStringLiteral("Pal ");
        curVideo_.SizeText = QStringLiteral("720x576 - 25 fps");
        break;
    case 1:
        curVideo_.Width = 720;
        curVideo_.Height = 480;
        curVideo_.Fps = 30000.0 / 1001.0;
        curVideo_.Description += QStringLiteral("NTSC ");
        curVideo_.SizeText = QStringLiteral("720x480 - 29.97 fps");
        break;
    default:
        break;
    }
    curVideo_.AspectCode = DvIsWide(frame, length) ? 1 : 0;
    curVideo_.Description +=
        curVideo_.AspectCode == 1 ? QStringLiteral(" (16x9) ") : QStringLiteral(" (4x3) ");
    curFrame_.SamplesPerSec = DvAudioSampleRate(frame, length);
    curFrame_.BitsPerSample = DvAudioBits(frame, length);
    // A negative rate or depth from the packs marks the audio as unknown.
    if (curFrame_.SamplesPerSec < 0 || curFrame_.BitsPerSample < 0)
        curFrame_.AudioText = QStringLiteral("DV (no audio information)");
    else
        curFrame_.AudioText =
            QStringLiteral("DV %1Hz %2bits stéréo").arg(curFrame_.SamplesPerSec).arg(curFrame_.BitsPerSample);
    ReadDvPacks(frame, length);
}

void TNotifier::ReadDvPacks(const uint8_t *frame, size_t length)
{
    // Shared by both DV parsers: the recording date and timecode come from the first packs found
    // in the frame.
    ApplyRecordingDate(FirstDvRecordingDate(frame, length), curFrame_);
    // When DateValid is false the text is "N/A", even if Datecode moved to a midnight.
    curFrame_.DatecodeText =
        curFrame_.DateValid ? FormatDateTime(datecodeFormat_, curFrame_.Datecode) : QStringLiteral("N/A");
    ApplyTimecode(FirstDvTimecode(frame, length), curFrame_);
}

void TNotifier::PostVideoData()
{
    // The message carries the address of the live record, not a copy; ReadVideoData copies it when
    // the message is handled.
    const auto address = reinterpret_cast<intptr_t>(&curVideo_);
    if (notifyVideo_) {
        MessageWindow::SendMessage(videoWindow_, WM_VIDEODATA, VideoDataSent, address);
        MessageWindow::PostMessage(videoWindow_, WM_VIDEODATA, VideoDataPosted, address);
    }
    // Independent of notifyVideo_: the duration window gets the frame duration whenever
    // notifyDuration_ is on.
    if (notifyDuration_) {
        int64_t frameDuration;
        {
            const std::lock_guard lock(RecordMutex());
            frameDuration = curVideo_.AvgTimePerFrame;
        }
        // The duration goes by value, cut to 32 bits: 400000, a 25 fps frame in 100 ns units,
        // passes whole.
        MessageWindow::PostMessage(durationWindow_, WM_FRAMEDURATION,
                                   static_cast<uint32_t>(static_cast<uint64_t>(frameDuration)));
    }
}

void TNotifier::PostFrameData()
{
    // Address of the live frame record; the receiver reads it through ReadFrameData and gets the
    // values current at that moment.
    if (notifyAudio_)
        MessageWindow::PostMessage(audioWindow_, WM_FRAMEDATA, FrameDataPosted,
                                   reinterpret_cast<intptr_t>(&curFrame_));
}

// Under RecordMutex: the ring position shared by datecode, timecode and inlay notifications.
int TNotifier::NextRingIndex()
{
    // Cycles through 1..RingSize: from 0 after a reset the first slot is 1, and from RingSize it
    // wraps to 1; callers subtract one for the array index.
    ringIndex_ = ringIndex_ % RingSize + 1;
    return ringIndex_;
}

void TNotifier::PostRingSlot(uint32_t msg, HWND window)
{
    TframeData *slot;
    {
        const std::lock_guard lock(RecordMutex());
        // The frame and inlay rings share one index, so a slot is rewritten only after RingSize
        // more ring notifications of either kind.
        slot = &frameRing_[NextRingIndex() - 1];
        *slot = curFrame_;
    }
    // Posted after the copy, outside the lock; the receiver reads the slot through ReadFrameData.
    MessageWindow::PostMessage(window, msg, 0, reinterpret_cast<intptr_t>(slot));
}

// Under RecordMutex.
void TNotifier::KeepInlay(const Sample &sample)
{
    // Samples without a time cannot be matched by InlayAt and are not kept.
    if (!sample.HasTime())
        return;
    // The entry's time is a stream time: the segment start plus the sample's start.
    history_[size_t(historyNext_)] = {
        segmentStart_ + sample.Start(),
        segment_,
        {curFrame_.DateValid, curFrame_.TimecodeValid, curFrame_.Datecode, curFrame_.TimecodeText}};
    historyNext_ = (historyNext_ + 1) % HistorySize;
    // The count stops at HistorySize; from then on each entry overwrites the oldest.
    historyCount_ = std::min(historyCount_ + 1, HistorySize);
}

// Within the current segment the first sample of a time is the picture shown for it (a damaged
// stream may repeat a time); samples of earlier segments answer only when no current one does.
bool TNotifier::InlayAt(int64_t time, int64_t tolerance, TIncrustDV &record) const
{
    const std::lock_guard lock(RecordMutex());
    // Age 1 is the newest entry and age historyCount_ the oldest.
    const auto kept = [this](int age) -> const TimedInlay & {
        return history_[size_t((historyNext_ - age + HistorySize) % HistorySize)];
    };
    const auto take = [&](const TimedInlay &entry) {
        // An entry answers when its time is within tolerance of the asked time on either side; a
        // tolerance of 0 needs an exact match.
        if (std::llabs(entry.time - time) > tolerance)
            return false;
        record = entry.record;
        return true;
    };
    // Oldest to newest within the current segment, so among repeated times the first sample wins.
    for (int age = historyCount_; age >= 1; --age)
        if (kept(age).segment == segment_ && take(kept(age)))
            return true;
    // Then newest to oldest over all kept entries, so the most recent earlier segment answers
    // first.
    for (int age = 1; age <= historyCount_; ++age)
        if (take(kept(age)))
            return true;
    return false;
}

void TNotifier::SendInlay()
{
    TIncrustDV *slot;
    {
        const std::lock_guard lock(RecordMutex());
        slot = &inlayRing_[NextRingIndex() - 1];
        *slot = {curFrame_.DateValid, curFrame_.TimecodeValid, curFrame_.Datecode, curFrame_.TimecodeText};
    }
    // SendMessage returns only once the window has handled it; the slot's address travels in
    // wParam.
    MessageWindow::SendMessage(inlayWindow_, WM_INCRUSTDV, reinterpret_cast<uintptr_t>(slot), 0);
}
