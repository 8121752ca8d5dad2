#pragma once

#include <cstdint>

class TNavMan;
class TSceneList;

// Next and previous scene: moves the navigation to the start of the scene after or before the
// picture on show; without such a scene (or without scenes) to the end or the start of the
// media. Frames are counted in the video's average time per frame. A scene start is reached as
// any other position is: to its exact frame when positioning is precise, since the ordinary seek
// shows the key frame before it and the next command would then find the same scene again.
// UI thread only.
class TSceneNavigation
{
  public:
    TSceneNavigation(const TSceneList &scenes, TNavMan &navigation) : scenes_(scenes), nav_(navigation) {}

    void Next();
    void Previous();

  private:
    bool Usable() const;
    int64_t CurrentFrame() const;
    void GoToFrame(int32_t frame);

    const TSceneList &scenes_;
    TNavMan &nav_;
};
