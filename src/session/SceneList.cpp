/*
 * Stores a heap copy of each added scene in list order; both lookups scan that order and stop at
 * the first match.
 */
#include "session/SceneList.h"

void TSceneList::Add(const TScene &scene)
{
    scenes_.push_back(std::make_unique<TScene>(scene));
}

void TSceneList::Clear()
{
    while (!scenes_.empty())
        scenes_.pop_back();
}

std::optional<int32_t> TSceneList::NextStart(int64_t frame) const
{
    for (const auto &scene : scenes_)
        if (scene->StartFrame > frame)
            return scene->StartFrame;
    return std::nullopt;
}

// Scanning from the back means that, with ascending starts, the nearest earlier start is found
// first.
std::optional<int32_t> TSceneList::PreviousStart(int64_t frame) const
{
    for (auto scene = scenes_.rbegin(); scene != scenes_.rend(); ++scene)
        if ((*scene)->StartFrame < frame)
            return (*scene)->StartFrame;
    return std::nullopt;
}
