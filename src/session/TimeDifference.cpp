/*
 * Formats, rounds and builds the DV date offset, which is kept as a fractional number of days.
 * Text rounds the offset to whole seconds and splits it into days, hours, minutes and seconds. The
 * other functions convert between days and hours, or derive an offset from the panel's fields.
 */
#include "TimeDifference.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace TimeDifference
{

namespace
{

constexpr double SecondsPerDay = 86400.0;

QString Plural(int64_t count)
{
    // Counts of 1 and -1 stay singular.
    return std::llabs(count) > 1 ? QStringLiteral("s") : QString();
}

} // namespace

QString Text(double days)
{
    // Remainders keep the sign of the whole, so a negative difference is negative in every part.
    const auto secs = int64_t(std::llround(days * SecondsPerDay));
    // 0.09375 days is 8100 seconds: d = 0, h = 2, m = 15 and s = 0, which Text writes as " 02
    // hours 15 m".
    const int64_t d = secs / 86400, h = (secs / 3600) % 24, m = (secs / 60) % 60, s = secs % 60;
    QString text;
    if (d != 0)
        text += QStringLiteral(" %1 day").arg(d) + Plural(d);
    if (h != 0)
        text +=
            QString::asprintf(" %.2d h", int(h)) + (d == 0 ? QStringLiteral("our") + Plural(h) : QString());
    if (m != 0)
        text += QString::asprintf(" %.2d m", int(m)) +
                (d == 0 && h == 0 ? QStringLiteral("inute") + Plural(m) : QString());
    if (s != 0)
        text += QString::asprintf(" %.2d s", int(s)) +
                (d == 0 && h == 0 && m == 0 ? QStringLiteral("econd") + Plural(s) : QString());
    return text.isEmpty() ? QStringLiteral("none") : text;
}

int WholeHours(double days)
{
    // lround rounds halves away from zero: 0.0625 days is 1.5 hours and gives 2, and -1.5 hours
    // gives -2.
    return int(std::lround(days * 24));
}

double RoundedToHours(double days)
{
    return WholeHours(days) / 24.0;
}

double FromFields(TDateTime date, int hours, int minutes, int seconds, TDateTime panelDate)
{
    // The fields become a fraction of a day added to the date: 6 hours and 30 minutes add 0.25 +
    // 30 / 1440. The offset is that moment minus the panel's date.
    const TDateTime shown = date + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0;
    return shown - panelDate;
}

} // namespace TimeDifference
