#pragma once

#include "session/SessionResult.h"
#include "session/SheetHeader.h"

#include <QObject>
#include <QStringList>

#include <cstdint>
#include <vector>

class TAudioMan;
class TFrameSeries;
class TInlayComposer;
class TIntegerAction;
class TNavMan;
class TSession;
class TVideoMan;

// A contact sheet of the video on show: columns x rows frames spread evenly over its length, the
// frame shown at (i + 0.5) x duration / count for i = 0 ... count - 1, each grabbed as a grab
// takes it (upright, at the display aspect, deinterlaced when asked, with the inlay when on),
// tiled row by row under a header about the file (TSheetLayout, SheetHeaderLines) and saved once
// under the next image name with "_sheet" before its extension, counting as one image.
//
// The frames are reached by the shared series (TFrameSeries), which reports the progress; Esc
// stops it and nothing is saved. Afterwards the picture on show is the one shown before. A sheet
// that cannot be made (no video, a frame that cannot be reached, a save that fails) is reported
// once through the session. The managers, the series and the settings must outlive it. UI thread
// only.
class TContactSheet : public QObject
{
    Q_OBJECT
  public:
    struct Parts {
        TSession &session;
        TFrameSeries &series;
        TNavMan &navigation;
        TVideoMan &video;
        TAudioMan &audio;
        TInlayComposer &inlay;
    };
    // The sheet's stored settings; each is kept within the range the layout is made for.
    struct Settings {
        TIntegerAction &columns, &rows, &width;
    };
    TContactSheet(Parts parts, Settings settings, QObject *parent = nullptr);

    // Makes and saves the sheet of the video on show (naContactSheet).
    SessionResult Make();

    // The tag put before the extension of a sheet's name.
    static QString Tag();
    // The start of the frame shown at (i + 0.5) x `durationHns` / `count`, for each i. Without a
    // frame duration, the positions themselves.
    static std::vector<int64_t> Targets(int64_t durationHns, int64_t frameDurationHns, int count);
    // The header of the last sheet made.
    const QStringList &HeaderLines() const { return header_; }

  private:
    struct Tiles;
    TSheetFacts Facts();
    SessionResult TakeTiles(const std::vector<int64_t> &targets, const QSize &tileSize, Tiles &tiles);
    SessionResult Fail(const QString &reason);

    Parts p_;
    Settings s_;
    QStringList header_;
};
