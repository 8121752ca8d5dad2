/*
 * Connects a source's video stream to the windowless renderer through a decoder found by the
 * decoder search, an optional post filter and the frames notifier, and keeps videoState_ (0 no
 * video, 1 shown, 2 not decodable), which picks between the picture and the message panel.
 * ConnectVideo drives ConnectSource and then ConnectChain; any failure records its reason through
 * FailConnect, tears down with DisconnectVideo and shows the bad-video panel. DisconnectVideo
 * releases the DV and navigation bindings that point at the source and falls back to the NoVideo
 * source. WndProc takes format and inlay messages from streaming threads through the hidden window
 * and re-expands the inlay lines. The panel controls exist only once SetWindow has been given a
 * control.
 */
#include "VideoMan.h"

#include "PackedDib.h"

#include "framework/ActionCatalogue.h"
#include "framework/LinkEdit.h"
#include "framework/NopeAction.h"
#include "media/NavMan.h"
#include "media/StreamMessages.h"
#include "media/VideoSource.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/Logging.h"
#include "platform/graph/VideoDecoderFilter.h"
#include "platform/graph/VideoMixingRenderer.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPainter>
#include <QThread>

Q_LOGGING_CATEGORY(lcVideo, "kestrin.video")

namespace
{

// The platform decoder that automatic connection must not pick for H.264.
const Guid DtvDvdDecoder = *Guid::FromString("{212690FB-83E5-4526-8FD7-74478B7939CD}");
const Guid H264Variant = *Guid::FromString("{8D2D71CB-243F-45E3-B2D8-5FD7967EC09B}");

// Reads the first four bytes of Data1 in memory order as FourCC text and lower-cases it, so both
// "H264" and "h264" match, and also accepts the one extra subtype.
bool IsH264(const Guid &subtype)
{
    const QString code = QString::fromLatin1(reinterpret_cast<const char *>(&subtype.Data1), 4).toLower();
    return code == QLatin1String("h264") || code == QLatin1String("avc1") || subtype == H264Variant;
}

// Used by the decoder search as its exclusion function: H.264 streams keep DtvDvdDecoder out of
// automatic connection, and other streams exclude nothing.
std::optional<Guid> VideoExclusion(const MediaType &streamType)
{
    return IsH264(streamType.subtype) ? std::optional(DtvDvdDecoder) : std::nullopt;
}

// The 192 x 192 pictures of the message panel: a film frame, crossed out for "no video", with a
// warning sign for "cannot be decoded".
QImage PanelPicture(bool bad)
{
    QImage picture(192, 192, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 6));
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    p.drawRoundedRect(QRectF(24, 48, 144, 96), 10, 10);
    p.setBrush(QColor(0x40, 0x40, 0x40));
    // x runs 36, 60, 84, 108, 132, 156, which gives six sprocket holes along the top edge (y 56)
    // and six along the bottom edge (y 128) of the 144 x 96 frame.
    for (int x = 36; x < 168; x += 24) {
        p.drawRect(QRectF(x, 56, 10, 8));
        p.drawRect(QRectF(x, 128, 10, 8));
    }
    // The bad-stream picture adds a yellow triangle centred on x 96 with an exclamation mark. The
    // no-video picture adds a red diagonal from (32,32) to (160,160).
    if (bad) {
        p.setPen(QPen(QColor(0xC0, 0x80, 0x00), 6));
        p.setBrush(QColor(0xFF, 0xD0, 0x40));
        p.drawPolygon(QPolygonF({QPointF(96, 62), QPointF(132, 128), QPointF(60, 128)}));
        p.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(96, 82), QPointF(96, 106));
        p.drawPoint(QPointF(96, 118));
    } else {
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 32), QPointF(160, 160));
    }
    return picture;
}

} // namespace

// source_ starts at the NoVideo sentinel rather than null, so the identity checks against
// &TVideoSource::NoVideo() hold from the start.
TVideoMan::TVideoMan(QObject *owner)
    : TWindowLessMan(owner), source_(&TVideoSource::NoVideo()),
      search_({VideoDecoderLinks(), QStringLiteral("KS VideoWindow"), QString::fromLatin1(NoVideoDecoderName),
               VideoExclusion, false}),
      framesNotifier_(std::make_shared<TFramesNotifier>())
{
    // The message panel's controls come with the window (SetWindow): a job has none.
}

TVideoMan::~TVideoMan()
{
    // The controls are QPointers, so if the host widget has already destroyed them they read null
    // here and the deletes do nothing.
    delete panelText_;
    delete panelPicture_;
}

// --- Connecting ------------------------------------------------------------------------------

Graph *TVideoMan::ManagerGraph() const
{
    return grapheMan_ ? grapheMan_->GraphBuilder : nullptr;
}

Pin *TVideoMan::StreamOutput() const
{
    // Null while the source has no notifier filter. Callers such as SearchEnds dereference
    // StreamNotifier() directly.
    return source_ && source_->NotifierFilter() ? source_->StreamNotifier()->Output() : nullptr;
}

Pin *TVideoMan::RendererInput() const
{
    return Renderer() ? Renderer()->GetPin(0) : nullptr;
}

bool TVideoMan::ConnectVideo(TavSource *source)
{
    // A null source is treated as the NoVideo sentinel.
    if (!source)
        source = &TVideoSource::NoVideo();
    // If the same source is already connected and shown, the graph is not rebuilt.
    if (source == source_ && videoState_ == 1)
        return true;
    ClearVideoControl();
    source_ = source;
    // Choosing no video only shows the panel. It returns false even though nothing failed.
    if (source == &TVideoSource::NoVideo()) {
        ShowNoVideo();
        return false;
    }
    // Cleared here so that a connection that succeeds leaves ConnectFailure() empty.
    connectFailure_.clear();
    bool connected = false;
    // Exceptions from graph calls become an ordinary failure whose reason is stored and logged.
    try {
        connected = ConnectSource();
    } catch (...) {
        FailConnect(Logging::CurrentFailureReason());
        qCWarning(lcVideo).noquote() << "Cannot connect the video:" << connectFailure_;
    }
    // The callback is removed whatever the outcome, so SelectedFilter vetoes filters only while
    // ConnectSource runs.
    if (Graph *graph = ManagerGraph())
        graph->SetCallback(nullptr);
    if (connected) {
        ShowVideo();
    } else {
        // DisconnectVideo sets state 0 and resets source_ to NoVideo. ShowBadVideo then raises the
        // state to 2, so a later ConnectVideo with the same source tries again instead of
        // returning early.
        DisconnectVideo(true);
        ShowBadVideo();
    }
    return connected;
}

bool TVideoMan::FailConnect(const QString &reason)
{
    // Always returns false, so callers can write `return FailConnect(...)`.
    connectFailure_ = reason;
    return false;
}

bool TVideoMan::ConnectSource()
{
    if (!grapheMan_ || !Renderer())
        return FailConnect(QStringLiteral("the video renderer is missing"));
    // The renderer is recorded on the manager before ConnectTo, which receives the manager.
    grapheMan_->RendererFilter = Renderer().get();
    if (const HRESULT hr = source_->ConnectTo(*grapheMan_, Handle()); FAILED(hr))
        return FailConnect(QString::fromStdString(ResultReason(hr)));
    // Clearing the graph first makes the base class rebind to the builder even when the same
    // pointer is set again.
    SetGraph(nullptr);
    SetGraph(grapheMan_->GraphBuilder);
    // From here SelectedFilter is asked about each filter the builder picks.
    grapheMan_->GraphBuilder->SetCallback(this);
    auto *nav = qobject_cast<TNavMan *>(grapheMan_);
    if (nav) {
        // The frames notifier reports to the navigation manager's window; it is only wired when
        // the manager is a TNavMan.
        nav->FramesNotifier = framesNotifier_.get();
        framesNotifier_->FrameWindow = nav->Handle();
        framesNotifier_->SetActive(true);
    }
    const TAcceptedTypes &types = source_->StreamTypes();
    if (!ConnectChain({types.majortype, types.subtype, types.formattype}))
        return false;
    if (OnNotifyVideoDecoder)
        OnNotifyVideoDecoder(search_.DecoderName());
    // State 1 is set before stream notifications start, so ApplyAspect, triggered by WM_VIDEODATA,
    // is no longer ignored.
    videoState_ = 1;
    source_->StreamNotifier()->SetNotifyVideo(true);
    // The DV manager's date, timecode and scene sources are taken over only when they are not
    // already a video source. A null one also fails the dynamic_cast and is taken over.
    if (auto *dv = qobject_cast<TDVMan *>(grapheMan_)) {
        if (!dynamic_cast<TVideoSource *>(dv->DatecodeSource()))
            dv->SetDatecodeSource(source_);
        if (!dynamic_cast<TVideoSource *>(dv->TimecodeSource()))
            dv->SetTimecodeSource(source_);
        if (!dynamic_cast<TVideoSource *>(dv->SceneSource()))
            dv->SetSceneSource(source_);
    }
    if (nav) {
        nav->ReReadLength();
        // The frames notifier told its frame duration while connecting; the length was re-read
        // since, so it is given again rather than waiting for the first picture.
        nav->SetFrameDuration(framesNotifier_->VideoData().AvgTimePerFrame);
        if (!dynamic_cast<TVideoSource *>(nav->ReferenceSource()))
            nav->SetReferenceSource(source_);
    }
    // Drops filters left unconnected by the decoder search.
    grapheMan_->RemoveUnconnectedFilters();
    return true;
}

// The decoder search, then the post filter and the frames notifier in front of the renderer.
bool TVideoMan::ConnectChain(const MediaTypeKey &key)
{
    // Failure text is built from the same ends that the search tried to join.
    if (!search_.Connect(SearchEnds(), key))
        return FailConnect(TDecoderSearch::FailureText(SearchEnds()));
    // One decoding thread per core. FFmpeg's own count is one more, which keeps one more picture
    // in flight: each seek waits for it, and it holds another frame of memory. A private decoder
    // keeps the count its settings give.
    auto *decoder = dynamic_cast<DecoderFilter *>(search_.DecoderFilter());
    if (decoder && !search_.DecoderFromPrivateLibrary())
        decoder->SetThreadCount(QThread::idealThreadCount());
    // The stored tone-mapping choice reaches a new decoder here; SetToneMapping covers the decoder
    // already on show.
    if (auto *video = dynamic_cast<VideoDecoderFilter *>(decoder))
        video->SetToneMapping(toneMapping_);
    // A post filter is inserted only when it has a class id and is not the decoder itself. Its
    // insertion result does not affect the connection's outcome.
    if (postFilter_ && postFilter_->ClassId != GUID_NULL && postFilter_->ClassId != search_.DecoderClassId())
        InsertPostFilter();
    // With UseFramesNotifier off, the chain ends at the decoder or post filter.
    return !UseFramesNotifier || InsertFramesNotifier();
}

void TVideoMan::SetToneMapping(bool on)
{
    // Stored for later connections and applied at once to the current decoder when it is a
    // VideoDecoderFilter.
    toneMapping_ = on;
    if (auto *decoder = dynamic_cast<VideoDecoderFilter *>(search_.DecoderFilter()))
        decoder->SetToneMapping(on);
}

TDecoderSearch::Ends TVideoMan::SearchEnds() const
{
    // Precondition: grapheMan_, the stream notifier and the renderer all exist, since each is
    // dereferenced.
    return {*grapheMan_, *source_->StreamNotifier(), *Renderer()};
}

// Splices a two-pin filter (pin 0 in, pin 1 out) between `input` and the pin feeding it. On
// failure the original link is restored with its saved media type and the failing HRESULT is
// returned. A filter with fewer than two pins yields E_FAIL.
HRESULT TVideoMan::InsertFilterBefore(Filter &filter, Pin &input)
{
    Pin *upstream = input.ConnectedTo();
    if (!upstream)
        return VFW_E_NOT_CONNECTED;
    Graph &graph = *ManagerGraph();
    MediaType type;
    input.ConnectionMediaType(type);
    // The link is broken before the filter's pins are connected to either side.
    graph.Disconnect(input);
    HRESULT hr = E_FAIL;
    if (filter.PinCount() >= 2) {
        graph.ConnectDirect(*upstream, *filter.GetPin(0));
        graph.ConnectDirect(*filter.GetPin(1), input);
        // If the filter's input did not connect on the first attempt, it is tried once more after
        // its output is connected.
        if (!filter.GetPin(0)->IsConnected())
            graph.ConnectDirect(*upstream, *filter.GetPin(0));
        if (filter.GetPin(0)->IsConnected() && filter.GetPin(1)->IsConnected())
            hr = S_OK;
    }
    // Rollback: every pin of the filter is disconnected, then upstream is joined back to `input`
    // with the media type captured before the splice.
    if (FAILED(hr)) {
        for (Pin *pin : filter.Pins())
            graph.Disconnect(*pin);
        graph.ConnectDirect(*upstream, input, &type);
    }
    return hr;
}

bool TVideoMan::InsertFramesNotifier()
{
    Graph &graph = *ManagerGraph();
    graph.AddFilter(framesNotifier_, "Frames Notifier");
    const HRESULT hr = InsertFilterBefore(*framesNotifier_, *RendererInput());
    if (SUCCEEDED(hr))
        return true;
    // Failure removes the whole chain and excludes this decoder's class id, so the next search
    // picks a different decoder. The notifier filter is also taken out of the graph.
    FailConnect(QStringLiteral("the frame counter cannot follow its decoder: %1")
                    .arg(QString::fromStdString(ResultReason(hr))));
    search_.RemoveBetweenEnds(SearchEnds());
    search_.Exclude(search_.DecoderClassId());
    graph.RemoveFilter(*framesNotifier_);
    return false;
}

bool TVideoMan::InsertPostFilter()
{
    // Returns false without touching the chain when the filter cannot be created or added.
    FilterPtr filter = CreateFilter(*postFilter_);
    if (!filter || FAILED(ManagerGraph()->AddFilter(filter, postFilter_->Name.toStdString())))
        return false;
    return SUCCEEDED(InsertFilterBefore(*filter, *RendererInput()));
}

HRESULT TVideoMan::SelectedFilter(const Guid &classId)
{
    // Called by the graph builder during automatic connection: E_FAIL rejects any class id on the
    // search's exclusion list.
    return search_.IsExcluded(classId) ? E_FAIL : S_OK;
}

bool TVideoMan::DisconnectVideo(bool showPanel)
{
    ClearVideoControl();
    // Nothing needs unbinding when no graph manager is set or the source is the NoVideo sentinel.
    // The decoder and format are still reported as absent.
    if (grapheMan_ && source_ && source_ != &TVideoSource::NoVideo()) {
        try {
            if (auto *dv = qobject_cast<TDVMan *>(grapheMan_)) {
                // Each DV and navigation binding is cleared only when it points at this source, so
                // bindings held by another source survive.
                if (dv->DatecodeSource() == source_)
                    dv->SetDatecodeSource(nullptr);
                if (dv->TimecodeSource() == source_)
                    dv->SetTimecodeSource(nullptr);
                if (dv->SceneSource() == source_)
                    dv->SetSceneSource(nullptr);
            }
            if (auto *nav = qobject_cast<TNavMan *>(grapheMan_); nav && nav->ReferenceSource() == source_)
                nav->SetReferenceSource(nullptr);
            // The source is disconnected only when the chain between the ends was removed.
            if (source_->StreamNotifier() && search_.RemoveBetweenEnds(SearchEnds()))
                source_->DisconnectFrom();
            search_.DecoderGone();
        } catch (...) {
            qCWarning(lcVideo).noquote()
                << "Disconnecting the video failed:" << Logging::CurrentFailureReason();
        }
    }
    if (OnNotifyVideoDecoder)
        OnNotifyVideoDecoder(QString::fromLatin1(NoVideoDecoderName));
    if (OnNotifyVideoFormat)
        OnNotifyVideoFormat(QStringLiteral("No Video"));
    // Reset even when unbinding threw, so the manager always ends in the no-video state.
    source_ = &TVideoSource::NoVideo();
    videoState_ = 0;
    // NextDecoder passes false, since it reconnects straight away.
    if (showPanel)
        ShowNoVideo();
    // The media length is re-read now that the video stream is gone.
    if (auto *nav = qobject_cast<TNavMan *>(grapheMan_))
        nav->ReReadLength();
    // The file-name values are not cleared here; they are kept until the next WM_INCRUSTFILENAME.
    ClearInlayValues();
    return true;
}

void TVideoMan::ResetDecoderSearch()
{
    if (source_ && source_->StreamNotifier())
        source_->StreamNotifier()->ResetNotifier();
    search_.Reset();
}

bool TVideoMan::NextDecoder()
{
    // Cycling needs a connected source and a graph manager.
    if (!grapheMan_ || !source_ || source_ == &TVideoSource::NoVideo())
        return false;
    try {
        // The source is captured before the lambda runs, because DisconnectVideo inside it resets
        // source_ to NoVideo.
        TavSource *source = source_;
        framesNotifier_->SetActive(false);
        // The lambda tears down the current chain, rebinds the graph, drops stray filters and
        // reconnects the same source. The search decides when to call it and passes its result
        // back.
        return search_.CycleDecoder(*grapheMan_, [this, source] {
            DisconnectVideo(false);
            SetGraph(nullptr);
            SetGraph(grapheMan_->GraphBuilder);
            grapheMan_->RemoveUnconnectedFilters();
            return ConnectVideo(source);
        });
    } catch (...) {
        qCWarning(lcVideo).noquote() << "Cannot change the video decoder:" << Logging::CurrentFailureReason();
        return false;
    }
}

// --- Aspect and format -----------------------------------------------------------------------

void TVideoMan::SetForcedAspect(int mode)
{
    forcedAspect_ = mode;
    // Takes effect at once with the last reported video data.
    ApplyAspect(videoData_);
}

void TVideoMan::ApplyAspect(const TVideoData &data)
{
    // Aspect is only applied while video is shown.
    if (videoState_ != 1)
        return;
    // Absolute values, so a negative height such as a top-down bitmap header carries gives the
    // same ratio.
    const int width = std::abs(data.Width), height = std::abs(data.Height);
    // Forced modes 1 to 3 override the stream. Mode 0 and any other value fall through to the
    // stream's aspect code.
    switch (forcedAspect_) {
    case 1:
        return SetAspect(4, 3);
    case 2:
        return SetAspect(16, 9);
    case 3:
        return SetAspect(width, height);
    default:
        break;
    }
    // Code 0 gives 4:3, code 1 gives 16:9, code 3 uses the stored picture aspect, and anything
    // else uses the pixel size. For example, code 2 with 720 x 576 gives SetAspect(720, 576).
    switch (data.AspectCode) {
    case 0:
        return SetAspect(4, 3);
    case 1:
        return SetAspect(16, 9);
    case 3:
        return SetAspect(data.PictureAspectX, data.PictureAspectY);
    default:
        return SetAspect(width, height);
    }
}

void TVideoMan::NotifyFormat(const TVideoData &data)
{
    if (OnNotifyVideoFormat)
        OnNotifyVideoFormat(data.Description + QStringLiteral(" - ") + data.SizeText);
}

// --- Capture -----------------------------------------------------------------------------------

bool TVideoMan::GrabCurrentImage(QImage &bitmap, int64_t *mediaTime)
{
    try {
        std::vector<uint8_t> dib;
        // Returns false with `bitmap` untouched if there is no renderer, the renderer cannot
        // supply the image, or the conversion gives a null image.
        if (!Renderer() || FAILED(Renderer()->GetCurrentImage(dib, mediaTime)))
            return false;
        QImage image = ImageFromPackedDib(std::move(dib));
        if (image.isNull())
            return false;
        bitmap = std::move(image);
        return true;
    } catch (...) {
        qCWarning(lcVideo).noquote() << "Cannot copy the picture on show:" << Logging::CurrentFailureReason();
        return false;
    }
}

// --- Inlay -------------------------------------------------------------------------------------

// The DV facts of the picture on show, when its sample is still remembered by the stream
// notifier, which parses samples ahead of the pictures shown; else `latest`.
TIncrustDV TVideoMan::DisplayedDV(const TIncrustDV &latest) const
{
    TIncrustDV shown = latest;
    // The remembered sample is looked up within half a frame duration of the frames notifier's
    // current time.
    if (source_ && source_->StreamNotifier() && framesNotifier_)
        source_->StreamNotifier()->InlayAt(framesNotifier_->CurrentTime, framesNotifier_->FrameDuration / 2,
                                           shown);
    return shown;
}

void TVideoMan::TakeInlayDV(const TIncrustDV &latest)
{
    const TIncrustDV dv = DisplayedDV(latest);
    // A change is a date that appears or disappears, or a different date while one is valid. Only
    // then is the signal emitted.
    const bool dateChanged = dv.DateValid != dvDatePresent_ || (dv.DateValid && dv.Datecode != dvDate_);
    dvDatePresent_ = dv.DateValid;
    timecodePresent_ = dv.TimecodeValid;
    dvDate_ = dv.Datecode;
    timecode_ = dv.TimecodeText;
    if (dateChanged)
        emit InlayDVDateChanged();
}

void TVideoMan::ClearInlayValues()
{
    // fileNamePresent_ is not among the flags cleared.
    dvDatePresent_ = timecodePresent_ = sysDatePresent_ = numberPresent_ = timePresent_ = false;
    dvInlayOn_ = false;
}

// Placeholders in a fixed order, each replacing every occurrence in the text the previous ones
// left: a file name holding "%P" gets the folder, one holding "%N" keeps it.
QString TVideoMan::ExpandPattern(const QString &pattern, const QString &dateFormat) const
{
    QString text = pattern;
    // Matching ignores case, and a placeholder whose value is absent is replaced by nothing. With
    // fileName_ "clip" and extension_ ".dv", "%f%e" gives "clip.dv".
    auto replace = [&text](const char *placeholder, bool present, const QString &value) {
        text.replace(QLatin1String(placeholder), present ? value : QString(), Qt::CaseInsensitive);
    };
    // dateOffset_ is added in days before the date is formatted with this line's format.
    replace("%D", dvDatePresent_, FormatDateTime(dateFormat, dvDate_ + dateOffset_));
    replace("%T", timecodePresent_, timecode_);
    replace("%S", timePresent_, time_);
    replace("%R", sysDatePresent_, FormatDateTime(QString(), sysDate_));
    replace("%N", numberPresent_, number_);
    replace("%F", fileNamePresent_, fileName_);
    replace("%P", fileNamePresent_, folder_);
    replace("%E", fileNamePresent_, extension_);
    return text;
}

void TVideoMan::ComposeInsertLines()
{
    for (int i = 0; i < KInsertLineCount; ++i) {
        TInsertLine &line = InsertLines[size_t(i)];
        // An empty pattern hides its line and gives it empty text.
        line.Visible = !InsertPatterns[size_t(i)].isEmpty();
        line.Text =
            line.Visible ? ExpandPattern(InsertPatterns[size_t(i)], DateFormats[size_t(i)]) : QString();
    }
    RefreshInsert();
}

LRESULT TVideoMan::WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_VIDEODATA: {
        // The data is read before replying, since the sender resumes once it is answered.
        const TVideoData data = TNotifier::ReadVideoData(lParam);
        MessageWindow::ReplyMessage(0);
        videoData_ = data;
        // A posted message only updates the format text. A sent one also applies the aspect.
        if (wParam == VideoDataPosted)
            NotifyFormat(data);
        else
            ApplyAspect(data);
        return 0;
    }
    case WM_INCRUSTDV:
        // Records whether the stream notifier currently sends DV facts, which decides whether time
        // updates re-read them.
        dvInlayOn_ = source_ && source_->StreamNotifier() && source_->StreamNotifier()->NotifyInlay();
        TakeInlayDV(TNotifier::ReadInlay(wParam));
        break;
    case WM_INCRUSTTIME:
        timePresent_ = true;
        time_ = TFramesNotifier::ReadTimeText(wParam);
        // A new picture time may belong to another remembered sample, so the DV facts are looked
        // up again with the stored values as fallback.
        if (dvInlayOn_)
            TakeInlayDV({dvDatePresent_, timecodePresent_, dvDate_, timecode_});
        break;
    case WM_INCRUSTSYSDATE: {
        // wParam carries a pointer to the struct sent by the main window.
        const auto &sysDate = *reinterpret_cast<const TIncrustSysDate *>(wParam);
        sysDatePresent_ = sysDate.Present;
        sysDate_ = sysDate.SysDate;
        break;
    }
    case WM_INCRUSTNUMBER: {
        const auto &number = *reinterpret_cast<const TIncrustNumero *>(wParam);
        numberPresent_ = number.Present;
        number_ = number.Number;
        break;
    }
    case WM_INCRUSTFILENAME: {
        const auto &file = *reinterpret_cast<const TIncrustFileName *>(wParam);
        const QFileInfo info(file.FilePath);
        fileNamePresent_ = file.Present;
        fileName_ = info.completeBaseName();
        // The folder keeps its trailing slash, and a path without '/' gives an empty folder. For
        // "/v/a.b.dv": folder "/v/", name "a.b", extension ".dv".
        folder_ = file.FilePath.left(file.FilePath.lastIndexOf(QLatin1Char('/')) + 1);
        extension_ = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        break;
    }
    default:
        // Other messages go to the base class and do not recompose the inlay lines.
        return TWindowLessMan::WndProc(msg, wParam, lParam);
    }
    // Reached by each inlay message, so every change re-expands all the lines.
    ComposeInsertLines();
    return 0;
}

// --- Actions -----------------------------------------------------------------------------------

void TVideoMan::CreateActions()
{
    TWindowLessMan::CreateActions();
    ActionCatalogue::CreateAction(*this, ActionCatalogue::List::vidman, QStringLiteral("naNextDecoderVideo"));
}

void TVideoMan::InitActions()
{
    TWindowLessMan::InitActions();
    if (auto *next = qobject_cast<TNopeAction *>(FindByInternalId(QStringLiteral("naNextDecoderVideo")))) {
        next->SetHint(QStringLiteral("Looks for another Video decoder for the current video."));
        // The action runs NextDecoder and ignores its result.
        next->InternalApply = [this] { NextDecoder(); };
    }
}

// --- Message panel -----------------------------------------------------------------------------

void TVideoMan::CreateWindowControls()
{
    // Both controls start hidden and without a parent; SetWindow parents them to the host control.
    auto *text = new TLinkEdit();
    text->setFrameShape(QFrame::NoFrame);
    // A label: no scroll bars, and the control's own colour behind the text.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->viewport()->setAutoFillBackground(false);
    text->setReadOnly(true);
    text->setFocusPolicy(Qt::NoFocus);
    text->hide();
    panelText_ = text;
    auto *picture = new QLabel();
    picture->setFixedSize(192, 192);
    picture->hide();
    panelPicture_ = picture;
}

void TVideoMan::SetWindow(QWidget *control)
{
    // Controls are created on the first non-null control only, so a job without a window never has
    // them.
    if (control && (!panelText_ || !panelPicture_))
        CreateWindowControls();
    if (panelText_ && panelPicture_) {
        // A null control takes the panel controls off their parent too.
        panelText_->setParent(control);
        panelPicture_->setParent(control);
    }
    TWindowLessMan::SetWindow(control);
    // Without a video control there is nowhere to show a panel yet.
    if (!VideoControl())
        return;
    if (videoState_ == 1)
        ShowVideo();
    else if (videoState_ == 2)
        ShowBadVideo();
    else
        ShowNoVideo();
}

void TVideoMan::ShowPanel(const QString &text, const QImage &picture)
{
    if (!panelText_ || !panelPicture_)
        return; // no window: SetWindow shows the panel of the video state
    panelText_->SetRichText(text);
    panelPicture_->setPixmap(QPixmap::fromImage(picture));
    // Layout, not ShowPanel, decides visibility from videoState_.
    Layout();
}

void TVideoMan::ShowNoVideo()
{
    videoState_ = 0;
    ShowPanel(OnNoVideoStream
                  ? OnNoVideoStream()
                  : QStringLiteral("<color blue>No video stream has been connected</color><br center>"),
              PanelPicture(false));
}

void TVideoMan::ShowMessage(const QString &richText)
{
    videoState_ = 0;
    ShowPanel(richText, PanelPicture(false));
}

void TVideoMan::ShowBadVideo()
{
    videoState_ = 2;
    ShowPanel(OnBadVideoStream ? OnBadVideoStream()
                               : QStringLiteral("The video stream cannot be decoded<br center>"),
              PanelPicture(true));
}

void TVideoMan::ShowVideo()
{
    videoState_ = 1;
    if (panelText_ && panelPicture_) {
        panelText_->hide();
        panelPicture_->hide();
    }
    // Only the base layout runs; this class's Layout, which would hide the panel again, is
    // skipped.
    TWindowLessMan::Layout();
}

void TVideoMan::Layout()
{
    QWidget *control = VideoControl();
    if (!control || !panelText_ || !panelPicture_)
        return;
    PaintBorders();
    const bool panel = videoState_ != 1;
    // The picture is centred horizontally first and placed vertically once the text box's position
    // is known. For a 640 x 480 control with leHeight 32, the text sits at (8, 440, 624, 32) and
    // the picture at (224, 124).
    panelPicture_->move((control->width() - 192) / 2, panelPicture_->y());
    panelText_->setGeometry(8, control->height() - leHeight - 8, control->width() - 16, leHeight);
    panelPicture_->move(panelPicture_->x(), (panelText_->y() - 192) / 2);
    panelPicture_->setVisible(panel);
    // The text stays hidden when the control is 16 pixels wide or less, where its width would not
    // be positive.
    panelText_->setVisible(panel && control->width() > 16);
    // The base layout positions the video only while the video is shown.
    if (!panel)
        TWindowLessMan::Layout();
    panelText_->update();
}

void TVideoMan::PaintVideo()
{
    // Each unpainted state rebuilds its panel; state 1 paints the video.
    if (videoState_ == 0)
        ShowNoVideo();
    else if (videoState_ == 1)
        TWindowLessMan::PaintVideo();
    else
        ShowBadVideo();
}
