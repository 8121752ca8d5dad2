#pragma once

#include <QDateTime>

// When this process was started (its exec), to the kernel's clock tick (10 ms), or the time of the
// first call when the system does not tell. Lets the program tell files written before it ran
// from files written since, however long its own start-up took. Any thread.
QDateTime ProcessStartTime();
