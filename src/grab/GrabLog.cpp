/*
 * Defines the grab logging category, which by default lets info messages and above through.
 */
#include "GrabLog.h"

Q_LOGGING_CATEGORY(lcGrab, "kestrin.grab", QtInfoMsg)
