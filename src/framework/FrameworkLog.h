#pragma once

#include <QLoggingCategory>

// Failures of the framework: actions and their settings, preferences files ("kestrin.framework").
Q_DECLARE_LOGGING_CATEGORY(lcFramework)
