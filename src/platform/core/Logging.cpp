#include "Logging.h"

#include <QLoggingCategory>

#include <exception>

namespace Logging
{

void SetVerbose(bool verbose)
{
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("kestrin.*.debug=true")
                                             : QStringLiteral("kestrin.*.debug=false"));
}

QString CurrentFailureReason()
{
    try {
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

} // namespace Logging
