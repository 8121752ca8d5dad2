/*
 * Defines the shared flag that stops a series of grabs.
 */
#include "AbortFlag.h"

// Lowered until something raises it.
bool AbortFlag = false;
