/*
 * Runs a libavfilter graph on one picture at a time, from a buffer source to a buffersink. The
 * graph is kept for the last chain, size and format. Run builds the graph or reuses it, hands the
 * source a clone of the input, and takes one picture from the sink. Any failure resets the graph,
 * and Reset also clears the remembered chain and size.
 */
#include "PictureFilters.h"

#include <QLoggingCategory>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
}

namespace
{
Q_LOGGING_CATEGORY(lcPictureFilters, "kestrin.graph.filters")
}

PictureFilters::~PictureFilters()
{
    Reset();
}

void PictureFilters::Reset()
{
    // Freeing the graph frees its filters too, so the stale source and sink pointers are cleared
    // after it.
    avfilter_graph_free(&graph_);
    source_ = sink_ = nullptr;
    chain_.clear();
    width_ = height_ = 0;
    format_ = -1;
}

bool PictureFilters::Run(const std::string &chain, const AVFrame &in, AVFrame &out)
{
    // `out` is emptied first, so it is empty on every false return.
    av_frame_unref(&out);
    if (!Build(chain, in))
        return false;
    // The clone shares the input's buffers instead of copying pixels, and `in` keeps its own
    // references.
    AVFrame *shared = av_frame_clone(&in);
    if (!shared)
        return false;
    // The source takes the picture's references and leaves `shared` empty.
    const bool added = av_buffersrc_add_frame_flags(source_, shared, 0) >= 0;
    // This frees only the frame shell that the source left empty.
    av_frame_free(&shared);
    if (added && av_buffersink_get_frame(sink_, &out) >= 0)
        return true;
    // A graph that keeps or loses a picture is out of step: the next one starts a new graph.
    Reset();
    return false;
}

bool PictureFilters::Build(const std::string &chain, const AVFrame &picture)
{
    // A chain that cannot be built for these pictures is not tried again for each of them.
    if (chain == chain_ && picture.width == width_ && picture.height == height_ && picture.format == format_)
        return graph_ != nullptr;
    // The chain, size and format are recorded before building, so a failed build is remembered and
    // the check above returns false until one of them changes.
    Reset();
    chain_ = chain;
    width_ = picture.width;
    height_ = picture.height;
    format_ = picture.format;
    graph_ = avfilter_graph_alloc();
    if (!graph_)
        return false;
    // The graph runs its filters on the calling thread alone.
    graph_->nb_threads = 1;
    // For example, a 1920x1080 picture gives "video_size=1920x1080" with its pixel format as a
    // number. The time base is 100 ns units and the pixel aspect is fixed at 1/1.
    const std::string source = "video_size=" + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                                ":pix_fmt=" + std::to_string(picture.format) + ":time_base=1/10000000" +
                                ":pixel_aspect=1/1";
    AVFilterInOut *outputs = avfilter_inout_alloc(), *inputs = avfilter_inout_alloc();
    bool built =
        outputs && inputs &&
        avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source.c_str(), nullptr,
                                     graph_) >= 0 &&
        avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph_) >=
            0;
    if (built) {
        // The names are duplicated because avfilter_inout_free frees them. "in" is the source's
        // open output, which the chain's first input joins, and "out" is the sink.
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        built = avfilter_graph_parse_ptr(graph_, chain.c_str(), &inputs, &outputs, nullptr) >= 0 &&
                avfilter_graph_config(graph_, nullptr) >= 0;
    }
    // Both lists are freed on every path, whatever parsing left in them.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (!built) {
        qCWarning(lcPictureFilters, "Cannot filter %dx%d pictures of format %d with \"%s\"", picture.width,
                  picture.height, picture.format, chain.c_str());
        // Only the graph goes. The recorded chain, size and format stay, so the same pictures fail
        // at once without another warning.
        avfilter_graph_free(&graph_);
        return false;
    }
    return true;
}
