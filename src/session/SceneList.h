#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One scene of a scene file: where it starts, in frames of the video.
struct TScene {
    QString FileName;         // the scene file it was read from
    int32_t StartFrame = 0;   // first frame of the scene
    int32_t SecondNumber = 0; // kept as the file gives it; not used
};

// The scenes of the video on show, in the order of their file; navigation takes the start frames
// as ascending. The list owns its scenes. UI thread only.
class TSceneList
{
  public:
    void Add(const TScene &scene);
    // Frees the scenes from the last to the first.
    void Clear();
    int Count() const { return int(scenes_.size()); }
    bool Empty() const { return scenes_.empty(); }
    const TScene &At(int index) const { return *scenes_.at(std::size_t(index)); }

    // The start of the first scene, in list order, that starts after `frame`.
    std::optional<int32_t> NextStart(int64_t frame) const;
    // The start of the last scene, in list order, that starts before `frame`.
    std::optional<int32_t> PreviousStart(int64_t frame) const;

  private:
    std::vector<std::unique_ptr<TScene>> scenes_;
};
