#pragma once

#include <QString>

class QLoggingCategory;

// How the program's failures reach a maintainer: each subsystem logs through its own Qt logging
// category ("kestrin.<subsystem>"), once, where a failure ending an operation is caught.
namespace Logging
{

// The detail (debug level) of every kestrin category: off by default, on with --verbose.
// QT_LOGGING_RULES still has the last word.
void SetVerbose(bool verbose);

// The reason the exception being handled gives, for the log line of a catch block. Call only
// while an exception is being handled.
QString CurrentFailureReason();

// A failure that ends an operation a user asked for (an open, a seek, a grab, a save, a script):
// logged once as a warning in `category`, and counted, so that a command-line job's exit status
// tells its caller. Any thread.
void ReportFailure(const QLoggingCategory &category, const QString &text);
// How many failures have been reported since the program started.
int FailureCount();

} // namespace Logging
