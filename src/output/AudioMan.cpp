/*
 * Connects a source's audio stream to a single sound renderer through a TDecoderSearch set up for
 * audio, and keeps volume, mute and the status picture in step with the graph and with the
 * optional label, slider and actions. ConnectAudio hands the work to ConnectSource, which attaches
 * the source, puts the renderer into the graph, installs this object as the graph builder's
 * callback so that SelectedFilter can reject excluded classes, and runs the search.
 * DisconnectAudio undoes this and falls back to the NoAudio placeholder. NextDecoderAudio cycles
 * the search by disconnecting and reconnecting the same source.
 */
#include "AudioMan.h"

#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/IntegerAction.h"
#include "framework/NopeAction.h"
#include "media/AudioSource.h"
#include "media/DVMan.h"
#include "media/NavMan.h"
#include "media/StreamMessages.h"
#include "platform/graph/AudioRenderer.h"
#include "platform/graph/ClassRegistry.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace
{

Q_LOGGING_CATEGORY(lcAudio, "kestrin.audio")

// The platform decoder that automatic connection must not pick for extensible formats.
const Guid DtvDvdAudioDecoder = *Guid::FromString("{E1F1A0B8-BEEE-490D-BA7C-066C40B5E2B9}");
constexpr uint16_t HighestPlainFormatTag = 4096;
// The attenuation, in hundredths of a decibel, used while muted; it equals Attenuation(0).
constexpr int32_t Silence = -10000;

std::optional<Guid> AudioExclusion(const MediaType &streamType)
{
    uint16_t tag = 0;
    // ReadFormat fills in the format tag. Only a tag above 4096, such as the extensible tag 0xFFFE
    // (65534), excludes DtvDvdAudioDecoder; an unreadable format excludes nothing.
    return streamType.ReadFormat(tag) && tag > HighestPlainFormatTag ? std::optional(DtvDvdAudioDecoder)
                                                                     : std::nullopt;
}

std::shared_ptr<AudioRenderer> CreateRenderer()
{
    FilterPtr filter;
    if (FAILED(ClassRegistry::Default().CreateInstance(AudioRenderer::ClassId, filter))) {
        qCWarning(lcAudio) << "The audio renderer cannot be created";
        return nullptr;
    }
    // The cast yields nullptr when the created filter is not an AudioRenderer, and the constructor
    // then starts in asErrorAudio, as it does when creation fails.
    return std::dynamic_pointer_cast<AudioRenderer>(filter);
}

// A loudspeaker; StatusImage marks it for each status.
void DrawSpeaker(QPainter &p, const QColor &colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRect(QRectF(2, 6, 4, 4));
    p.drawPolygon(QPolygonF({QPointF(6, 6), QPointF(10, 2), QPointF(10, 14), QPointF(6, 10)}));
}

} // namespace

// The search gets the audio links, the renderer's name in the graph, DirectAudioName for a stream
// that reaches the renderer undecoded, AudioExclusion for automatic connection, and chain-only
// removal of failed tries.
TAudioMan::TAudioMan(QObject *owner)
    : TKSActionComponent(owner), renderer_(CreateRenderer()), source_(&TAudioSource::NoAudio()),
      search_({AudioDecoderLinks(), QStringLiteral("KS Audio Renderer"), QString::fromLatin1(DirectAudioName),
               AudioExclusion, true}),
      status_(renderer_ ? asNoAudio : asErrorAudio)
{
}

TAudioMan::~TAudioMan()
{
    // Takes the renderer out of the graph it was last put into, if any.
    if (renderer_ && renderer_->GetGraph())
        renderer_->GetGraph()->RemoveFilter(*renderer_);
}

// --- Volume ----------------------------------------------------------------------------------

int32_t TAudioMan::Attenuation(int volume)
{
    // Worked values: volume 0 gives log(1) = 0, so -10000 (silence). Volume 1000 gives ln(1001) *
    // 1085.73 ≈ 7501, so -2499. Volume 10000 gives ln(10001) * 1085.73 ≈ 10000, so 0, which is
    // full volume.
    const int v = std::clamp(volume, 0, MaxVolume);
    // Rounded to the nearest integer, ties to even (the default rounding mode).
    return int32_t(std::nearbyint(std::log(double(v) + 1.0) * 1085.73)) - MaxVolume;
}

void TAudioMan::SetVolume(int volume)
{
    // The clamp means IncVolume at 9500 stops at 10000, and DecVolume at 500 stops at 0.
    volume_ = std::clamp(volume, 0, MaxVolume);
    ApplyVolume();
}

// The display follows the volume even while muted; the graph stays silent then.
void TAudioMan::ApplyVolume()
{
    // Without a graph manager only the stored volume and the displays change; a successful
    // ConnectAudio reapplies the volume to the graph.
    if (grapheMan_)
        grapheMan_->GraphBuilder->put_Volume(muted_ ? Silence : Attenuation(volume_));
    if (audioSlider_) {
        // Blocking the slider's signals stops setValue from firing valueChanged, which would feed
        // the value back into iaVolume_ or SetVolume.
        const QSignalBlocker quiet(audioSlider_);
        audioSlider_->setValue(volume_);
    }
    if (OnVolume)
        OnVolume(volume_);
}

void TAudioMan::IncVolume()
{
    SetVolume(volume_ + VolumeStep);
    // Keeps the integer action holding the clamped volume that is now current.
    if (iaVolume_)
        iaVolume_->SetValue(volume_);
}

void TAudioMan::DecVolume()
{
    SetVolume(volume_ - VolumeStep);
    if (iaVolume_)
        iaVolume_->SetValue(volume_);
}

void TAudioMan::SetMute(bool on)
{
    muted_ = on;
    // While nothing is connected the status is left alone, so muting never turns asNoAudio or
    // asBadAudio into asMuted; the volume is still reapplied.
    if (connected_)
        SetStatus(muted_ ? asMuted : asAudioOn);
    ApplyVolume();
}

void TAudioMan::SetStatus(TAudioStatus status)
{
    status_ = status;
    // SetAudioImage calls this with the current status, so a newly attached label is painted at
    // once.
    if (audioImage_)
        audioImage_->setPixmap(QPixmap::fromImage(StatusImage(status)));
    if (OnStatus)
        OnStatus(status);
}

// Sound waves when on, a cross when muted, a question mark when the stream cannot be decoded, an
// exclamation mark when there is no renderer, greyed when there is no sound.
QImage TAudioMan::StatusImage(TAudioStatus status)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawSpeaker(p, status == asNoAudio ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x20, 0x20, 0x20));
    p.setBrush(Qt::NoBrush);
    switch (status) {
    case asAudioOn:
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 1.5));
        // Qt arc angles are in sixteenths of a degree: each arc starts at -60° and spans 120°,
        // opening to the right of the speaker.
        p.drawArc(QRectF(7, 5, 5, 6), -60 * 16, 120 * 16);
        p.drawArc(QRectF(7, 2, 8, 12), -60 * 16, 120 * 16);
        break;
    case asMuted:
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2));
        p.drawLine(QPointF(11, 5), QPointF(15, 11));
        p.drawLine(QPointF(15, 5), QPointF(11, 11));
        break;
    case asBadAudio:
        p.setPen(QColor(0xC0, 0x80, 0x00));
        p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
        p.drawText(QRectF(10, 0, 6, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case asErrorAudio:
        p.setPen(QColor(0xC0, 0x00, 0x00));
        p.setFont(QFont(QStringLiteral("Sans"), 9, QFont::Bold));
        p.drawText(QRectF(10, 0, 6, 16), Qt::AlignCenter, QStringLiteral("!"));
        break;
    case asNoAudio:
        break;
    }
    return image;
}

void TAudioMan::SetAudioImage(QLabel *image)
{
    audioImage_ = image;
    SetStatus(status_);
}

void TAudioMan::SetAudioSlider(QSlider *slider)
{
    audioSlider_ = slider;
    if (!slider)
        return;
    // The range matches MaxVolume, and the value is set before the handler is connected, so
    // attaching the slider sends nothing back into the manager.
    slider->setRange(0, MaxVolume);
    slider->setValue(volume_);
    connect(slider, &QSlider::valueChanged, this, [this](int value) {
        // Slider moves go to the volume action when it is linked, and straight to SetVolume
        // otherwise.
        if (iaVolume_)
            iaVolume_->SetValue(value);
        else
            SetVolume(value);
    });
}

// --- Connecting ------------------------------------------------------------------------------

bool TAudioMan::HasRealSource() const
{
    // The NoAudio placeholder counts as no source.
    return source_ && source_ != &TAudioSource::NoAudio();
}

TDecoderSearch::Ends TAudioMan::SearchEnds() const
{
    // Dereferences the manager, the source's notifier and the renderer, so callers must check
    // grapheMan_ and renderer_ first.
    return {*grapheMan_, *source_->StreamNotifier(), *renderer_};
}

bool TAudioMan::ConnectAudio(TavSource *source)
{
    if (!source)
        source = &TAudioSource::NoAudio();
    // Asking again for the source that is already connected does nothing and reports success.
    if (source == source_ && connected_)
        return true;
    source_ = source;
    if (!HasRealSource()) {
        SetStatus(asNoAudio);
        return false;
    }
    connectFailure_.clear();
    bool connected = false;
    // Exceptions from attaching or searching become a failure reason like any other failed step,
    // so the cleanup below always runs.
    try {
        connected = ConnectSource();
    } catch (const std::exception &error) {
        FailConnect(QString::fromLocal8Bit(error.what()));
        qCWarning(lcAudio).noquote() << "Connecting the audio stream failed:" << connectFailure_;
    }
    if (grapheMan_)
        grapheMan_->GraphBuilder->SetCallback(nullptr);
    if (connected) {
        SetStatus(muted_ ? asMuted : asAudioOn);
        ApplyVolume();
    } else {
        // DisconnectAudio sets asNoAudio or asErrorAudio, so asBadAudio has to be set after it to
        // stick. connectFailure_ survives, because DisconnectAudio does not touch it.
        DisconnectAudio();
        SetStatus(asBadAudio);
    }
    return connected;
}

void TAudioMan::PutRendererInto(Graph *graph)
{
    // The renderer is removed from its previous graph first, so it sits in at most one graph; a
    // nullptr graph just takes it out.
    if (Graph *previous = renderer_->GetGraph())
        previous->RemoveFilter(*renderer_);
    if (graph)
        graph->AddFilter(renderer_, "KS Audio Renderer");
}

bool TAudioMan::FailConnect(const QString &reason)
{
    connectFailure_ = reason;
    // Returns false so that callers can fail with a single return statement.
    return false;
}

bool TAudioMan::ConnectSource()
{
    if (!grapheMan_ || !renderer_)
        return FailConnect(QStringLiteral("the sound renderer is missing"));
    // The source attaches to the graph before the renderer is added and the search runs between
    // the source's notifier and the renderer.
    if (const HRESULT hr = source_->ConnectTo(*grapheMan_, Handle()); FAILED(hr))
        return FailConnect(QString::fromStdString(ResultReason(hr)));
    PutRendererInto(grapheMan_->GraphBuilder);
    grapheMan_->GraphBuilder->SetCallback(this);
    const TAcceptedTypes &types = source_->StreamTypes();
    // The major type, subtype and format type form the key the search remembers its decoder under.
    if (!search_.Connect(SearchEnds(), {types.majortype, types.subtype, types.formattype}))
        return FailConnect(TDecoderSearch::FailureText(SearchEnds()));
    if (OnNotifyAudioDecoder)
        OnNotifyAudioDecoder(search_.DecoderName());
    connected_ = true;
    source_->StreamNotifier()->SetNotifyAudio(true);
    // In a DV graph this source takes the datecode and timecode roles only when no source holds
    // them; ClearDvRoles gives back only the roles this source holds.
    if (auto *dv = qobject_cast<TDVMan *>(grapheMan_)) {
        if (!dv->DatecodeSource())
            dv->SetDatecodeSource(source_);
        if (!dv->TimecodeSource())
            dv->SetTimecodeSource(source_);
    }
    // Clears filters left behind by tries that did not connect.
    grapheMan_->RemoveUnconnectedFilters();
    return true;
}

HRESULT TAudioMan::SelectedFilter(const Guid &classId)
{
    // E_FAIL rejects an excluded class during the graph's automatic connection; every other class
    // is accepted.
    return search_.IsExcluded(classId) ? E_FAIL : S_OK;
}

void TAudioMan::ClearDvRoles()
{
    auto *dv = qobject_cast<TDVMan *>(grapheMan_);
    if (!dv)
        return;
    if (dv->DatecodeSource() == source_)
        dv->SetDatecodeSource(nullptr);
    if (dv->TimecodeSource() == source_)
        dv->SetTimecodeSource(nullptr);
}

bool TAudioMan::DisconnectAudio()
{
    connected_ = false;
    bool result = false;
    // Teardown runs only with a graph manager and a real source. The result is true only when the
    // chain was removed and the source then detached.
    if (grapheMan_ && HasRealSource()) {
        try {
            ClearDvRoles();
            if (source_->StreamNotifier() && renderer_ && search_.RemoveBetweenEnds(SearchEnds()))
                result = source_->DisconnectFrom();
            // Runs whether or not the removal succeeded, so the search forgets its decoder filter
            // either way.
            search_.DecoderGone();
        } catch (const std::exception &error) {
            qCWarning(lcAudio) << "Disconnecting the audio stream failed:" << error.what();
        }
    }
    if (OnNotifyAudioDecoder)
        OnNotifyAudioDecoder(QString::fromLatin1(NoAudioDecoderName));
    if (OnNotifyAudioFormat)
        OnNotifyAudioFormat(QString::fromLatin1(TAudioSource::NoAudioName));
    // Listeners hear "no decoder" and "no format" before the source falls back to NoAudio.
    source_ = &TAudioSource::NoAudio();
    SetStatus(renderer_ ? asNoAudio : asErrorAudio);
    if (auto *nav = qobject_cast<TNavMan *>(grapheMan_))
        nav->ReReadLength();
    return result;
}

void TAudioMan::ResetAudioDecoderSearch()
{
    if (source_ && source_->StreamNotifier())
        source_->StreamNotifier()->ResetNotifier();
    search_.Reset();
}

bool TAudioMan::NextDecoderAudio()
{
    // Without a graph, a real source or a renderer there is nothing to cycle.
    if (!grapheMan_ || !HasRealSource() || !renderer_)
        return false;
    try {
        // The source is copied because DisconnectAudio inside the lambda resets source_ to
        // NoAudio, while ConnectAudio needs the stream that was playing.
        TavSource *source = source_;
        return search_.CycleDecoder(*grapheMan_, [this, source] {
            DisconnectAudio();
            // The renderer is taken out of the graph and added back, then unconnected leftovers
            // are removed, before the same source is connected again.
            PutRendererInto(nullptr);
            PutRendererInto(grapheMan_->GraphBuilder);
            grapheMan_->RemoveUnconnectedFilters();
            return ConnectAudio(source);
        });
    } catch (const std::exception &error) {
        qCWarning(lcAudio) << "Looking for another audio decoder failed:" << error.what();
        return false;
    }
}

LRESULT TAudioMan::WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    if (msg != WM_FRAMEDATA)
        return TKSActionComponent::WndProc(msg, wParam, lParam);
    // The format text comes from the posted frame data; any other WM_FRAMEDATA code is swallowed
    // and returns 0.
    if (wParam == FrameDataPosted && OnNotifyAudioFormat)
        OnNotifyAudioFormat(TNotifier::ReadFrameData(lParam).AudioText);
    return 0;
}

// --- Actions ---------------------------------------------------------------------------------

void TAudioMan::CreateActions()
{
    TKSActionComponent::CreateActions();
    ActionCatalogue::CreateActions(*this, ActionCatalogue::List::audman);
}

void TAudioMan::LinkActions()
{
    TKSActionComponent::LinkActions();
    // Either action may be absent, so every later use checks for nullptr.
    caMute_ = qobject_cast<TCheckAction *>(FindByInternalId(QStringLiteral("caMute")));
    iaVolume_ = qobject_cast<TIntegerAction *>(FindByInternalId(QStringLiteral("iaVolume")));
}

void TAudioMan::InitActions()
{
    TKSActionComponent::InitActions();
    if (caMute_) {
        // The true state means muted, so its caption offers to turn the sound back on.
        caMute_->SetTrueCaption(QStringLiteral("Turn sound on"));
        caMute_->SetFalseCaption(QStringLiteral("Turn sound off"));
        caMute_->SetTrueHint(QStringLiteral("Turn sound off"));
        caMute_->SetFalseHint(QStringLiteral("Turn sound on"));
        caMute_->InternalTrueApply = [this] { SetMute(true); };
        caMute_->InternalFalseApply = [this] { SetMute(false); };
    }
    // Each row binds an action id to a hint and a member function; an action that is missing or of
    // another type is skipped.
    const struct {
        const char *id;
        const char *hint;
        void (TAudioMan::*run)();
    } commands[] = {
        {"naIncVolume", "Increase the Volume of the audio by 10 points.", &TAudioMan::IncVolume},
        {"naDecVolume", "Decrease the volume by 10 points", &TAudioMan::DecVolume},
    };
    for (const auto &c : commands)
        if (auto *command = qobject_cast<TNopeAction *>(FindByInternalId(QLatin1String(c.id)))) {
            command->SetHint(QLatin1String(c.hint));
            command->InternalApply = [this, run = c.run] { (this->*run)(); };
        }
    if (auto *next = qobject_cast<TNopeAction *>(FindByInternalId(QStringLiteral("naNextDecoderAudio")))) {
        next->SetHint(QStringLiteral("Look for another Audio decoder for the current video."));
        next->InternalApply = [this] { NextDecoderAudio(); };
    }
    if (iaVolume_) {
        iaVolume_->SetHint(QStringLiteral("Volume of Audio"));
        iaVolume_->InternalApply = [this](int volume) { SetVolume(volume); };
        // Before saving, the action's value is replaced by the manager's current volume, so what
        // is saved matches what is playing after slider or step changes.
        iaVolume_->InternalBeforeSave = [this](int &volume) {
            volume = GetVolume();
            return true;
        };
    }
}
