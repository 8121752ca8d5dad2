#include "session/SceneNavigation.h"

#include "media/NavMan.h"
#include "session/SceneList.h"

int64_t TSceneNavigation::CurrentFrame() const
{
    return nav_.CurrentPosition() / nav_.FrameDuration;
}

void TSceneNavigation::GoToFrame(int32_t frame)
{
    nav_.GoTo(frame * nav_.FrameDuration);
}

// Without scenes, or without a frame duration to count frames with, the scenes give way to the
// media's ends.
bool TSceneNavigation::Usable() const
{
    return !scenes_.Empty() && nav_.FrameDuration > 0;
}

void TSceneNavigation::Next()
{
    if (const auto start = Usable() ? scenes_.NextStart(CurrentFrame()) : std::nullopt)
        GoToFrame(*start);
    else
        nav_.GoEnd();
}

void TSceneNavigation::Previous()
{
    if (const auto start = Usable() ? scenes_.PreviousStart(CurrentFrame()) : std::nullopt)
        GoToFrame(*start);
    else
        nav_.GoStart();
}
