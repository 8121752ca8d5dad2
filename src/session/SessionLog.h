#pragma once

#include <QLoggingCategory>

// The session's messages: opening, grabbing, naming and saving ("kestrin.session").
Q_DECLARE_LOGGING_CATEGORY(lcSession)
