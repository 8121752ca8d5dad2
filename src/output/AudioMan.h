#pragma once

#include "framework/KSActionComponent.h"
#include "output/DecoderSearch.h"
#include "platform/graph/GraphBuilderCallback.h"

#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>

class AudioRenderer;
class QLabel;
class QSlider;
class TavSource;
class TCheckAction;
class TGrapheMan;
class TIntegerAction;

enum TAudioStatus { asNoAudio, asErrorAudio, asBadAudio, asMuted, asAudioOn };

// The audio stream of the media on show: the manager connects a source's audio stream to its
// sound renderer through a decoder it searches for (and lets the user cycle to another), keeps
// the volume on a 0..10000 scale mapped onto the renderer's attenuation, mutes, and reports the
// decoder, the format and its status. UI thread only; the stream notifier reaches it through its
// hidden window.
class TAudioMan : public TKSActionComponent, public GraphBuilderCallback
{
    Q_OBJECT
  public:
    using TNotifyStringEvent = std::function<void(const QString &text)>;
    using TStatusEvent = std::function<void(TAudioStatus status)>;
    using TVolumeEvent = std::function<void(int vol)>;

    static constexpr const char *NoAudioDecoderName = "No Audio Decoder";
    // The stream reaches the renderer as it is.
    static constexpr const char *DirectAudioName = "No audio decoder";
    static constexpr int MaxVolume = 10000;
    static constexpr int VolumeStep = 1000;

    explicit TAudioMan(QObject *owner = nullptr);
    ~TAudioMan() override;

    TNotifyStringEvent OnNotifyAudioDecoder;
    TNotifyStringEvent OnNotifyAudioFormat;
    TStatusEvent OnStatus;
    TVolumeEvent OnVolume;

    // The attenuation in hundredths of a decibel for a volume of 0..10000.
    static int32_t Attenuation(int volume);
    // The picture of a status.
    static QImage StatusImage(TAudioStatus status);

    void SetGrapheMan(TGrapheMan *manager) { grapheMan_ = manager; }
    // Optional displays: the status picture, and a slider that shows and sets the volume.
    void SetAudioImage(QLabel *image);
    void SetAudioSlider(QSlider *slider);

    void SetVolume(int volume);
    int GetVolume() const { return volume_; }
    void IncVolume();
    void DecVolume();
    void SetMute(bool on);
    bool Muted() const { return muted_; }
    bool Connected() const { return connected_; }
    TAudioStatus Status() const { return status_; }
    TavSource *CurrentSource() const { return source_; }
    const QString &DecoderName() const { return search_.DecoderName(); }
    std::vector<TFilterRec *> &DecoderCandidates() { return search_.Candidates; }
    const std::set<QString> &ExcludedDecoders() const { return search_.Excluded(); }
    // The renderer; nullptr when it could not be created.
    AudioRenderer *Renderer() const { return renderer_.get(); }

    bool ConnectAudio(TavSource *source);
    // Why the last ConnectAudio() failed, for the user; empty after one that connected.
    const QString &ConnectFailure() const { return connectFailure_; }
    bool DisconnectAudio();
    bool NextDecoderAudio();
    void ResetAudioDecoderSearch();

    HRESULT SelectedFilter(const Guid &classId) override;

  protected:
    LRESULT WndProc(uint32_t msg, WPARAM wParam, LPARAM lParam) override;
    void CreateActions() override;
    void LinkActions() override;
    void InitActions() override;

  private:
    bool ConnectSource();
    bool FailConnect(const QString &reason);
    void PutRendererInto(Graph *graph);
    void ApplyVolume();
    void SetStatus(TAudioStatus status);
    void ClearDvRoles();
    TDecoderSearch::Ends SearchEnds() const;
    bool HasRealSource() const;

    std::shared_ptr<AudioRenderer> renderer_;
    TGrapheMan *grapheMan_ = nullptr;
    TavSource *source_;
    QString connectFailure_;
    TDecoderSearch search_;
    int volume_ = 0;
    bool muted_ = false;
    bool connected_ = false;
    TAudioStatus status_ = asNoAudio;
    TCheckAction *caMute_ = nullptr;
    TIntegerAction *iaVolume_ = nullptr;
    QPointer<QLabel> audioImage_;
    QPointer<QSlider> audioSlider_;
};
