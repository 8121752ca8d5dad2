#include "FfmpegLog.h"

#include <QLoggingCategory>

#include <cstdarg>

extern "C" {
#include <libavutil/log.h>
}

namespace
{

Q_LOGGING_CATEGORY(lcFfmpeg, "kestrin.ffmpeg")

// Any thread: FFmpeg logs from its decoding threads too.
void Log(void *context, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level() || !lcFfmpeg().isDebugEnabled())
        return;
    // A message may come in pieces; the prefix ("[h264 @ 0x...]") starts each line only.
    thread_local int printPrefix = 1;
    char line[1024];
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    QString text = QString::fromUtf8(line);
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (!text.isEmpty())
        qCDebug(lcFfmpeg).noquote() << text;
}

} // namespace

namespace FfmpegLog
{

void Route()
{
    av_log_set_callback(&Log);
}

} // namespace FfmpegLog
