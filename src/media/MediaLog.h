#pragma once

#include <QLoggingCategory>

// Failures of the media subsystem: sources, the graph manager, private decoders.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
