/*
 * Defines the recorder's shared state and the scope that writes one macro line and keeps nested
 * changes from being recorded.
 */
#include "MacroRecorder.h"

QStringList *MacroTarget = nullptr;
bool MacroNested = false;
std::function<void(const QString &line)> MacroLineWritten;

TMacroRecording::TMacroRecording(const QString &line, Line write)
{
    if (!RecordingOn())
        return;
    if (write == Line::Write) {
        MacroTarget->append(QStringLiteral("    ") + line);
        if (MacroLineWritten)
            MacroLineWritten(MacroTarget->last());
    }
    // Raised even for a suppressed line, so the handlers' own changes stay unrecorded.
    MacroNested = true;
    raised_ = true;
}

TMacroRecording::~TMacroRecording()
{
    if (raised_)
        MacroNested = false;
}
