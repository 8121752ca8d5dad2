#include "PrivateFilters.h"

#include "framework/ProgramIdentity.h"
#include "media/DecoderLinks.h"
#include "media/MediaFactory.h"
#include "media/PrivateRegistrations.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/shell/DialogService.h"
#include "session/SessionLog.h"

#include <QFileInfo>

TPrivateFilters::TPrivateFilters(Managers managers, RegistryStore &registry)
    : m_(managers), settings_(registry)
{
    SystemFfdshowRecords();
}

void TPrivateFilters::InstallPrivateFolder(const QString &folder)
{
    // The file names are appended to the folder: without its separator they would run together
    // with its last name.
    const QString v = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // One clearing before both imports: clearing between them would throw the first set's away.
    settings_.Clear();
    ImportSettings(v + QStringLiteral("LAV/"), QStringLiteral("LBV.reg"),
                   QStringLiteral("Impossible to install the Private LAV Filters"));
    ImportSettings(v + QStringLiteral("ffdshow/"), QStringLiteral("TSY.reg"),
                   QStringLiteral("Impossible to install the Private ffdshow Filters"));
    RegisterPrivateFfdshow(v + QStringLiteral("ffdshow/ffdshow.so"));
    RegisterPrivateLav(v + QStringLiteral("LAV/"));
}

void TPrivateFilters::ImportSettings(const QString &set, const QString &settingsFile, const QString &message)
{
    const QString path = set + settingsFile;
    QString reason;
    switch (settings_.ImportFile(path, reason)) {
    case TPrivateSettings::Import::Done:
        return;
    case TPrivateSettings::Import::Missing:
        // A folder without the set (the program's own folder, usually) is no failure.
        if (!QFileInfo(set).isDir())
            return;
        qCWarning(lcSession).noquote() << message << "- no settings file" << path;
        break;
    case TPrivateSettings::Import::Refused:
        qCWarning(lcSession).noquote() << message << "- settings file" << path << "refused:" << reason;
        break;
    }
    DialogService::Current().Inform(ProgramIdentity::Title(), message);
}

void TPrivateFilters::SwitchPrivateFilters(bool on)
{
    const QString path = m_.VideoPath();
    if (!path.isEmpty())
        m_.CloseVideo();
    UseRecords(on);
    if (!path.isEmpty() && QFileInfo::exists(path))
        m_.OpenVideo(path);
}

namespace
{

// The decoders remembered for stream types are tried before the candidates: those of the set
// switched away from would otherwise keep being used. Links to no decoder stay.
void ForgetOtherSet(TDecoderLinks &links, bool privateOn)
{
    std::vector<MediaTypeKey> other;
    for (const TDecoderLink &link : links.Links())
        if (link.Decoder && link.Decoder->ClassId != GUID_NULL && link.Decoder->IsPrivate != privateOn)
            other.push_back(link.Key);
    for (const MediaTypeKey &key : other)
        links.Forget(key);
}

} // namespace

void TPrivateFilters::UseRecords(bool on)
{
    m_.Factory.SetSourceRec(on ? PrivateRecords().LavSplitter : nullptr);
    UseDecoders(on);
}

void TPrivateFilters::UseDecoders(bool on)
{
    ForgetOtherSet(VideoDecoderLinks(), on);
    ForgetOtherSet(AudioDecoderLinks(), on);
    if (on) {
        const TPrivateRecords records = PrivateRecords();
        m_.Video.SetPostFilter(records.FfdshowVideo);
        m_.Video.DecoderCandidates() = {records.FfdshowVideo, records.LavVideo};
        m_.Audio.DecoderCandidates() = {records.FfdshowAudio, records.LavAudio};
    } else {
        m_.Video.SetPostFilter(SystemFfdshowRecords().Video);
        m_.Video.DecoderCandidates().clear();
        m_.Audio.DecoderCandidates().clear();
    }
}

void TPrivateFilters::AtClosing(bool privateOn)
{
    // The source record stays: a new one empties the media factory's devices, which the video
    // on show uses until the window goes.
    if (privateOn)
        UseDecoders(false);
    settings_.Clear();
}
