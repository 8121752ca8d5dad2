#pragma once

#include <QLoggingCategory>

// Failures of the filter graph itself: threads that do not stop ("kestrin.graph").
Q_DECLARE_LOGGING_CATEGORY(lcGraph)
