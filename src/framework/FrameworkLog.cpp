/*
 * Defines the framework's logging category, "kestrin.framework".
 */
#include "FrameworkLog.h"

Q_LOGGING_CATEGORY(lcFramework, "kestrin.framework")
