#pragma once

#include <QString>
#include <cstdint>

// Stream positions (100 ns units) as "H:MM:SS:FF" texts, frames counted in units of the frame
// duration; a frame duration of 0 counts milliseconds. Pure functions: any thread may call them.
QString PositionText(int64_t position, int64_t frameDuration);
int64_t ParsePositionText(const QString &text, int64_t frameDuration);
// Whether `text` has the form of a position: hours, then two digits each of minutes, seconds and
// frames, after ":" or "." (the form of image time stamps). ParsePositionText reads other texts
// too, by where their characters stand.
bool IsPositionText(const QString &text);
// A length or position as whole seconds, "H:MM:SS" (rounded down; a negative one is 0:00:00):
// what durations and progress show.
QString ClockText(int64_t position);
