#pragma once

#include "platform/core/DateTime.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// What the header of a contact sheet says about its video: the file's name and size, the length,
// the picture as stored and as shown, the frame rate, the codecs as the information bar names
// them, and for DV the recording date and time of the first frame.
struct TSheetFacts {
    QString path;
    int64_t bytes = 0;
    int64_t durationHns = 0;
    QSize stored;
    QSize shown;
    double framesPerSecond = 0;
    QString videoCodec;
    QString audioCodec; // empty without sound
    std::optional<TDateTime> recorded;
};

// The header's lines, first the file name alone. Pure: any thread may call it.
QStringList SheetHeaderLines(const TSheetFacts &facts);
