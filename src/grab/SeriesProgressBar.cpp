/*
 * Shows a series' progress as a bar that stays hidden until the first Progress signal and hides
 * again on Ended; each report resets its range, value and text.
 */
#include "SeriesProgressBar.h"

#include "session/FrameSeries.h"

TSeriesProgressBar::TSeriesProgressBar(TFrameSeries &series, QWidget *parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("SeriesProgress"));
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    hide();
    connect(&series, &TFrameSeries::Progress, this, &TSeriesProgressBar::Show);
    connect(&series, &TFrameSeries::Ended, this, &QWidget::hide);
}

void TSeriesProgressBar::Show(int done, int total, int64_t positionHns, int64_t durationHns)
{
    // The range is taken from each report's total, so 12 done of 16 fills three quarters of the
    // bar even if the total changes between reports.
    setRange(0, total);
    setValue(done);
    setFormat(TFrameSeries::ProgressText(done, total, positionHns, durationHns) +
              QStringLiteral(" - Esc to stop"));
    show();
    raise();
}
