/*
 * Defines the session logging category, which logs info messages and above by default.
 */
#include "SessionLog.h"

Q_LOGGING_CATEGORY(lcSession, "kestrin.session", QtInfoMsg)
