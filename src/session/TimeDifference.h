#pragma once

#include "platform/core/DateTime.h"

#include <QString>

// The time difference added to DV recording dates, a number of days (1/24 is one hour), and the
// ways the DV panel edits and shows it. Any thread.
namespace TimeDifference
{

// " 02 hours 15 m", " 01 minute 30 s", " 3 days 02 h", " -01 hour", or "none": each non-zero
// part of the difference rounded to the second, the first part spelt out when it is not days.
QString Text(double days);

// The difference in whole hours, rounded to the nearest.
int WholeHours(double days);
// The difference rounded to whole hours, in days.
double RoundedToHours(double days);

// The difference that shows `date` (a whole day) at `hours`:`minutes`:`seconds` when added to
// `panelDate`.
double FromFields(TDateTime date, int hours, int minutes, int seconds, TDateTime panelDate);

} // namespace TimeDifference
