#pragma once

#include "MediaType.h"

// A source that can tell from the container's index that its file was cut short: the index lists
// samples past the end of the file.
class CutShortFile
{
  public:
    virtual ~CutShortFile() = default;
    // The media time at which the readable part of the file ends; false when the file is whole
    // (or nothing tells).
    virtual bool CutShortAt(REFERENCE_TIME &end) const = 0;
};
