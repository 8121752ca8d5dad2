#pragma once

#include "MediaType.h"

#include <cstdint>
#include <string>
#include <vector>

// Where each frame of a raw DV file starts. A tape may switch between the 625-line (144,000-byte)
// and 525-line (120,000-byte) systems, so a frame's place cannot be worked out from one frame size,
// as libavformat's own seek does; and its time comes from its place, since the demuxer's frame
// counter does not follow a byte seek.
//
// Frames are counted at the first frame's rate (25 or 30000/1001 per second) whatever their system,
// which is also the rate the stream's media type announces. Built once when a file is loaded;
// read-only afterwards, so any thread may read it.
class DvFrameMap
{
  public:
    // Reads the frame headers of `path`; empty when the file does not start with a DV frame.
    static DvFrameMap Read(const std::string &path);

    bool Empty() const { return starts_.empty() && uniformCount_ == 0; }
    int64_t Count() const;
    REFERENCE_TIME FrameHns() const { return frameHns_; }
    REFERENCE_TIME Duration() const { return Count() * frameHns_; }
    // The frame shown at `time`, clamped to the frames there are.
    int64_t FrameAt(REFERENCE_TIME time) const;
    // Where frame `frame` (0 .. Count() - 1) lies; the last one may be cut short by the file's end.
    int64_t Offset(int64_t frame) const;
    int64_t Size(int64_t frame) const;
    // The size of a whole frame of frame `frame`'s system.
    int64_t WholeSize(int64_t frame) const;
    // The start time of the frame that holds byte `offset`.
    REFERENCE_TIME TimeAt(int64_t offset) const;

  private:
    REFERENCE_TIME frameHns_ = 0;
    // A file of frames of one size is described by that size and a count, so a long tape costs
    // nothing; a mixed one lists every start.
    int64_t uniformSize_ = 0;
    int64_t uniformCount_ = 0;
    std::vector<int64_t> starts_;
    int64_t lastWholeSize_ = 0; // of a mixed file's last frame
    int64_t fileBytes_ = 0;
};
