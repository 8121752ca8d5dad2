#include "ContactSheet.h"

#include "session/AbortFlag.h"
#include "session/FrameSeries.h"
#include "session/GrabSource.h"
#include "session/InlayComposer.h"
#include "session/Session.h"
#include "session/SessionLog.h"
#include "session/SheetLayout.h"
#include "session/SnapshotScaler.h"

#include "framework/IntegerAction.h"
#include "media/AvSource.h"
#include "media/NavMan.h"
#include "media/Notifier.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdlib>

namespace
{

constexpr int64_t SecondHns = 10'000'000;

} // namespace

struct TContactSheet::Tiles {
    std::vector<QImage> pictures;
    QStringList captions;
};

TContactSheet::TContactSheet(Parts parts, Settings settings, QObject *parent)
    : QObject(parent), p_(parts), s_(settings)
{
    s_.columns.Admit = s_.columns.Within(1, TSheetLayout::MaxColumns);
    s_.rows.Admit = s_.rows.Within(1, TSheetLayout::MaxRows);
    s_.width.Admit = s_.width.Within(TSheetLayout::MinWidthPx, TSheetLayout::MaxWidthPx);
}

QString TContactSheet::Tag()
{
    return QStringLiteral("_sheet");
}

std::vector<int64_t> TContactSheet::Targets(int64_t durationHns, int64_t frameDurationHns, int count)
{
    std::vector<int64_t> targets;
    for (int i = 0; i < count; ++i) {
        // (i + 0.5) x duration / count, in integers: (2i + 1) x duration / 2count.
        const int64_t position = (2 * int64_t(i) + 1) * durationHns / (2 * int64_t(count));
        targets.push_back(frameDurationHns > 0 ? position / frameDurationHns * frameDurationHns : position);
    }
    return targets;
}

SessionResult TContactSheet::Make()
{
    if (p_.series.Running())
        return Fail(QStringLiteral("a series of grabs is running."));
    if (!p_.session.HasVideoStream() || !p_.navigation.FramesNotifier || !p_.session.GrabSource())
        return Fail(TSession::NoVideoText());
    AbortFlag = false;
    p_.navigation.Pause();
    const int64_t before = p_.navigation.CurrentPosition();
    const TSheetFacts facts = Facts();
    header_ = SheetHeaderLines(facts);
    const TSheetLayout layout(s_.columns.Value(), s_.rows.Value(), s_.width.Value(), facts.shown,
                              int(header_.size()));
    Tiles tiles;
    const SessionResult taken =
        TakeTiles(Targets(p_.navigation.Duration, p_.navigation.FrameDuration, layout.Count()),
                  layout.Tile(0).size(), tiles);
    p_.navigation.PreciseSeek(before);
    if (!taken)
        return taken;
    if (int(tiles.pictures.size()) < layout.Count()) {
        qCInfo(lcSession) << "contact sheet: stopped, no sheet saved";
        return SessionResult::Done();
    }
    return p_.session.SaveImage(layout.Paint(header_, tiles.pictures, tiles.captions), Tag());
}

// The facts of the file and its streams; the DV recording date is that of the first frame, so the
// video goes there first.
TSheetFacts TContactSheet::Facts()
{
    TSheetFacts facts;
    facts.path = p_.session.VideoPath();
    facts.bytes = QFileInfo(facts.path).size();
    facts.durationHns = p_.navigation.Duration;
    const TVideoData &data = p_.video.VideoData();
    facts.stored = QSize(std::abs(data.Width), std::abs(data.Height));
    facts.shown = SnapshotScaler::OutputSize(facts.stored, p_.session.GrabSource()->DisplayAspect());
    if (p_.navigation.FrameDuration > 0)
        facts.framesPerSecond = double(SecondHns) / double(p_.navigation.FrameDuration);
    facts.videoCodec = data.Description;
    if (const TavSource *sound = p_.audio.CurrentSource(); sound && sound->StreamNotifier())
        facts.audioCodec = sound->StreamNotifier()->CurFrame().AudioCodec;
    if (p_.inlay.CarriesDv()) {
        p_.navigation.PreciseSeek(0);
        QCoreApplication::processEvents();
        if (TDateTime recorded = 0; p_.inlay.RecordingDate(recorded))
            facts.recorded = recorded;
    }
    return facts;
}

// Each frame as a grab captures it (upright, deinterlaced when asked), shrunk to its tile at once
// so a large sheet of a large video keeps little in memory. The tile has the display aspect, so
// one resampling of the captured frame stretches and shrinks it (the snapshot would take two, and
// from 24-bit pixels, which Qt scales at a quarter of the speed). A frame that cannot be had ends
// the series; the reason names its position.
SessionResult TContactSheet::TakeTiles(const std::vector<int64_t> &targets, const QSize &tileSize,
                                       Tiles &tiles)
{
    SessionResult failed = SessionResult::Done();
    p_.series.Run(targets, [&](int index) {
        const SessionResult captured = p_.session.Capture();
        if (!captured) {
            failed = SessionResult::Failed(
                QStringLiteral("%1 (frame %2 of %3, at %4)")
                    .arg(captured.reason)
                    .arg(index + 1)
                    .arg(targets.size())
                    .arg(p_.session.GrabSource()->PositionText(targets[size_t(index)])));
            return false;
        }
        tiles.pictures.push_back(
            p_.session.CapturedFrame().scaled(tileSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        const TGrabSource &source = *p_.session.GrabSource();
        tiles.captions << source.PositionText(source.CurrentTime());
        return true;
    });
    return failed ? failed : Fail(failed.reason);
}

SessionResult TContactSheet::Fail(const QString &reason)
{
    return p_.session.FailTaking(QStringLiteral("make a contact sheet"), reason);
}
