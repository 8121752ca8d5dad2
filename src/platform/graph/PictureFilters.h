#pragma once

#include <string>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

// A libavfilter chain run on decoded pictures one at a time, one picture in and one out: turning
// a picture upright, tone mapping. The graph is built for the chain and the pictures' size and
// format, and built again when either changes. Not thread-safe: its owner serialises the calls.
class PictureFilters
{
  public:
    PictureFilters() = default;
    PictureFilters(const PictureFilters &) = delete;
    PictureFilters &operator=(const PictureFilters &) = delete;
    ~PictureFilters();

    // Runs `chain` (libavfilter's syntax, e.g. "transpose=clock") on `in`, whose references are
    // shared, not copied; `out` receives the result. False, with `out` empty, when the chain
    // cannot be built for this picture or gives none.
    bool Run(const std::string &chain, const AVFrame &in, AVFrame &out);
    // Frees the graph; the next Run builds it again.
    void Reset();

  private:
    bool Build(const std::string &chain, const AVFrame &picture);

    AVFilterGraph *graph_ = nullptr;
    AVFilterContext *source_ = nullptr;
    AVFilterContext *sink_ = nullptr;
    std::string chain_;
    int width_ = 0, height_ = 0, format_ = -1;
};
