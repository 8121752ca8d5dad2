/*
 * Reads a decoder's settings from the published registry store and turns them into a codec choice.
 */
#include "DecoderSettings.h"

#include "platform/registry/RegistryPath.h"
#include "platform/registry/RegistryStore.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

DecoderSettings DecoderSettings::Read(const QString &key)
{
    DecoderSettings settings;
    RegistryStore store(RegistryStore::PublishedFilePath());
    const RegistryNode *node =
        store.Root().Find(RegistryPath::Split(QStringLiteral("Software\\TSY\\") + key));
    if (!node)
        return settings;
    if (const RegistryValue *threads = node->Value(QStringLiteral("Threads")))
        settings.Threads = int(threads->ToDword().value_or(1) & 0xFF);
    if (const RegistryValue *codecs = node->Value(QStringLiteral("Codecs")))
        settings.Codecs = codecs->ToString().value_or(QString()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return settings;
}

DecoderFilter::CodecChoice DecoderSettings::Choice(int mediaType) const
{
    // The lambda copies the list, so the choice outlives these settings.
    return [codecs = Codecs, mediaType](int codecId) -> const AVCodec * {
        const AVCodec *codec = avcodec_find_decoder(AVCodecID(codecId));
        if (!codec || codec->type != mediaType || (codec->capabilities & AV_CODEC_CAP_EXPERIMENTAL))
            return nullptr;
        if (codecs && !codecs->contains(QLatin1String(avcodec_get_name(codec->id))))
            return nullptr;
        return codec;
    };
}
