#pragma once

#include <QLoggingCategory>

// The main window's and the grab pipeline's messages ("kestrin.grab").
Q_DECLARE_LOGGING_CATEGORY(lcGrab)
