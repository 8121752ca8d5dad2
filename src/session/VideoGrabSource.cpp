/*
 * Connects the video manager and the navigation manager to the grab source interface. Pictures and
 * the display aspect come from the renderer, and times come from the navigation manager's frame
 * notifier. Time and frame duration read 0 while there is no notifier. WaitForFreshFrame pumps
 * events until the renderer has drawn past its last refresh, so that a later grab sees a new
 * picture.
 */
#include "VideoGrabSource.h"

#include "media/FramesNotifier.h"
#include "media/NavMan.h"
#include "media/PositionText.h"
#include "output/VideoMan.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void TVideoGrabSource::WaitForFreshFrame()
{
    // Any graph state other than 3 returns at once, without waiting.
    if (navigation_.GraphState() != 3)
        return;
    QElapsedTimer timer;
    timer.start();
    // The wait ends when the drawn-frame count passes the count at the last refresh, when the
    // state leaves 3, or at the timeout. Each pass processes events for up to 5 ms, so the
    // renderer can deliver frames meanwhile.
    while (video_.FramesDrawn() <= video_.LastRefreshFrames() && navigation_.GraphState() == 3 &&
           timer.elapsed() < FreshFrameTimeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool TVideoGrabSource::GrabCurrentImage(QImage &frame, int64_t &time)
{
    int64_t mediaTime = 0;
    if (!video_.GrabCurrentImage(frame, &mediaTime))
        return false;
    // The notifier turns the renderer's media time into a position. Without a notifier, the frame
    // is still returned, with time 0.
    time = navigation_.FramesNotifier ? navigation_.FramesNotifier->PositionOf(mediaTime) : 0;
    return true;
}

QSize TVideoGrabSource::DisplayAspect() const
{
    return {video_.DisplayAspectX(), video_.DisplayAspectY()};
}

void TVideoGrabSource::SetForcedAspect(int mode)
{
    video_.SetForcedAspect(mode);
}

int64_t TVideoGrabSource::CurrentTime() const
{
    return navigation_.FramesNotifier ? navigation_.PictureOnShow() : 0;
}

int64_t TVideoGrabSource::FrameDuration() const
{
    return navigation_.FramesNotifier ? navigation_.FrameDuration : 0;
}

QString TVideoGrabSource::PositionText(int64_t time) const
{
    // The leading :: calls the free PositionText function rather than this member of the same
    // name.
    return ::PositionText(time, navigation_.FrameDuration);
}
