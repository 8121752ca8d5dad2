/*
 * Shows a series' progress as one line on standard error. The constructor connects to the series
 * only when standard error is a terminal. Show rewrites the line after a carriage return, and End
 * closes it with a newline. shownLength_ records whether a line is still open.
 */
#include "TerminalProgress.h"

#include "session/FrameSeries.h"

#include <algorithm>
#include <cstdio>
#include <unistd.h>

TTerminalProgress::TTerminalProgress(TFrameSeries &series, QObject *parent)
    : QObject(parent), terminal_(isatty(STDERR_FILENO) == 1)
{
    if (!terminal_)
        return;
    connect(&series, &TFrameSeries::Progress, this, &TTerminalProgress::Show);
    connect(&series, &TFrameSeries::Ended, this, &TTerminalProgress::End);
}

// Blanks pad a line shorter than the one it replaces.
void TTerminalProgress::Show(int done, int total, int64_t positionHns, int64_t durationHns)
{
    const QByteArray line = TFrameSeries::ProgressText(done, total, positionHns, durationHns).toLocal8Bit();
    // A 30-byte line after a 34-byte one gets 4 blanks, so nothing of the older line stays
    // visible.
    const int padding = std::max(0, shownLength_ - int(line.size()));
    std::fprintf(stderr, "\r%s%*s", line.constData(), padding, "");
    std::fflush(stderr);
    shownLength_ = int(line.size());
}

void TTerminalProgress::End()
{
    if (shownLength_ == 0)
        return;
    std::fputs("\n", stderr);
    shownLength_ = 0;
}
