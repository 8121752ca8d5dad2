#include "ProcessStart.h"

#include <QFile>

#include <ctime>
#include <unistd.h>

namespace
{

// Field 22 of /proc/self/stat: the start in clock ticks since the boot; -1 when unreadable. The
// command name (field 2) is in parentheses and may hold spaces: the fields are counted after it.
long long StartTicksSinceBoot()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    if (nameEnd < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
    constexpr int StartTimeAfterName = 22 - 3; // fields[0] is field 3
    bool ok = false;
    const long long ticks = fields.value(StartTimeAfterName).toLongLong(&ok);
    return ok ? ticks : -1;
}

QDateTime ReadStartTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    const long long ticks = StartTicksSinceBoot();
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (ticks < 0 || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return now;
    const long long sinceBootMs = (long long)boot.tv_sec * 1000 + boot.tv_nsec / 1000000;
    const long long runningMs = sinceBootMs - ticks * 1000 / perSecond;
    return runningMs >= 0 ? now.addMSecs(-runningMs) : now;
}

} // namespace

QDateTime ProcessStartTime()
{
    static const QDateTime start = ReadStartTime();
    return start;
}
