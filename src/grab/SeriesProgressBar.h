#pragma once

#include <QProgressBar>

#include <cstdint>

class TFrameSeries;

// The progress of a long series in the window (an intervalometer series, a contact sheet): a bar
// over the next-name bar with the count and the position ("12/16 frames, 0:00:41 of 0:05:00")
// and how to stop it. It appears once the series reports progress (after its first second) and
// goes when the series ends. UI thread only.
class TSeriesProgressBar : public QProgressBar
{
    Q_OBJECT
  public:
    TSeriesProgressBar(TFrameSeries &series, QWidget *parent);

  private:
    void Show(int done, int total, int64_t positionHns, int64_t durationHns);
};
