/*
 * Defines the media log category, enabled from info messages upwards.
 */
#include "MediaLog.h"

Q_LOGGING_CATEGORY(lcMedia, "kestrin.media", QtInfoMsg)
