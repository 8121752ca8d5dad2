/*
 * Registers private ffdshow and LAV libraries in the process-wide private factory list and ensures
 * filter records exist for their classes: private names with flag true, or the system ffdshow
 * names with false.
 */
#include "PrivateRegistrations.h"

#include "media/PrivateFactories.h"
#include "platform/graph/PrivateFilterClasses.h"

#include <QFileInfo>

TPrivateRecords PrivateRecords()
{
    TFilterRecs &records = FilterRecs();
    return {
        records.FindOrAdd(CLSID_FfdshowVideoDecoder, QStringLiteral("Private ffdshow Video decoder"), true),
        records.FindOrAdd(CLSID_FfdshowAudioDecoder, QStringLiteral("Private ffdshow Audio decoder"), true),
        records.FindOrAdd(CLSID_LAVSplitterSource, QStringLiteral("Private LAV Splitter Source"), true),
        records.FindOrAdd(CLSID_LAVAudioDecoder, QStringLiteral("Private LAV Audio Decoder"), true),
        records.FindOrAdd(CLSID_LAVVideoDecoder, QStringLiteral("Private LAV Video Decoder"), true)};
}

TSystemFfdshowRecords SystemFfdshowRecords()
{
    TFilterRecs &records = FilterRecs();
    return {records.FindOrAdd(CLSID_FfdshowVideoDecoder, QStringLiteral("ffdshow Video Decoder"), false),
            records.FindOrAdd(CLSID_FfdshowAudioDecoder, QStringLiteral("ffdshow Audio Decoder"), false)};
}

void RegisterPrivateFfdshow(const QString &libraryPath)
{
    // Both ffdshow classes load from the one library path, each as its own entry.
    PrivateFactories().Add(CLSID_FfdshowVideoDecoder, libraryPath);
    PrivateFactories().Add(CLSID_FfdshowAudioDecoder, libraryPath);
    // The records returned are dropped; the call only serves to have FindOrAdd create them.
    PrivateRecords();
}

void RegisterPrivateLav(const QString &folder)
{
    // A slash is added only when missing, so "lav" and "lav/" both give "lav/LAVVideo.so".
    const QString lav = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    const std::pair<Guid, const char *> libraries[] = {{CLSID_LAVSplitterSource, "LAVSplitter.so"},
                                                       {CLSID_LAVAudioDecoder, "LAVAudio.so"},
                                                       {CLSID_LAVVideoDecoder, "LAVVideo.so"}};
    for (const auto &[classId, name] : libraries) {
        const QString path = lav + QLatin1String(name);
        // Unlike ffdshow, only LAV files that exist are added, so an absent one leaves no failed
        // entry and no log line.
        if (QFileInfo::exists(path))
            PrivateFactories().Add(classId, path);
    }
    PrivateRecords();
}
