/*
 * Turns the facts about a video into the text lines at the top of a contact sheet. The first line
 * is the file name, then size, duration and picture, then the codecs, then the recording time when
 * there is one. Small helpers write sizes as WxH, and add the shown size and the frame rate only
 * when they add something.
 */
#include "SheetHeader.h"

#include "media/PositionText.h"

#include <QFileInfo>
#include <QLocale>

namespace
{

QString SizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString PictureText(const TSheetFacts &facts)
{
    QString text = QStringLiteral("Picture: ") + SizeText(facts.stored);
    // The shown size is added only when it is valid and differs from the stored one: 720x576 shown
    // as 1024x576 gives "Picture: 720x576 shown 1024x576".
    if (facts.shown.isValid() && facts.shown != facts.stored)
        text += QStringLiteral(" shown ") + SizeText(facts.shown);
    if (facts.framesPerSecond > 0)
        text += QStringLiteral(", %1 fps").arg(facts.framesPerSecond, 0, 'g', 4);
    return text;
}

} // namespace

QStringList SheetHeaderLines(const TSheetFacts &facts)
{
    const QString separator = QStringLiteral("   ");
    QStringList lines = {QFileInfo(facts.path).fileName()};
    // The C locale and SI units give the same text on every machine: 1500000 bytes reads "1.5 MB".
    lines << QStringLiteral("Size: ") +
                 QLocale::c().formattedDataSize(facts.bytes, 1, QLocale::DataSizeSIFormat) + separator +
                 QStringLiteral("Duration: ") + ClockText(facts.durationHns) + separator + PictureText(facts);
    lines << QStringLiteral("Video: ") + facts.videoCodec + separator + QStringLiteral("Audio: ") +
                 (facts.audioCodec.isEmpty() ? QStringLiteral("none") : facts.audioCodec);
    if (facts.recorded)
        lines << QStringLiteral("Recorded: ") +
                     DateTimeToQDateTime(*facts.recorded).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return lines;
}
