/*
 * Builds the program's identity texts from the fixed constants below; each call formats them
 * afresh, with no shared state and no order of calls.
 */
#include "ProgramIdentity.h"

namespace ProgramIdentity
{

namespace
{

constexpr int KMajor = 1;
constexpr int KMinor = 0;
constexpr int KRelease = 0;
const char *const KLanguage = "en";
constexpr int KReleaseDay = 12;
constexpr int KReleaseMonth = 12;
constexpr int KReleaseYear = 2026;

} // namespace

QString Version()
{
    return QStringLiteral("%1.%2.%3").arg(KMajor).arg(KMinor).arg(KRelease);
}

QString Title()
{
    return QStringLiteral("Kestrin %1 %2").arg(Version(), QLatin1String(KLanguage));
}

// Each part is zero-padded to its width, so day 3 of month 7 gives "03/07/" followed by the
// four-digit year.
QString ReleaseDate()
{
    return QStringLiteral("%1/%2/%3")
        .arg(KReleaseDay, 2, 10, QLatin1Char('0'))
        .arg(KReleaseMonth, 2, 10, QLatin1Char('0'))
        .arg(KReleaseYear, 4, 10, QLatin1Char('0'));
}

QString Maker()
{
    return QStringLiteral("Marvo Tessaly");
}

} // namespace ProgramIdentity
