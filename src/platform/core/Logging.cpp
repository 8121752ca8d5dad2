/*
 * Keeps a process-wide failure counter and switches kestrin debug output; ReportFailure counts and
 * then logs, and FailureCount reads the count.
 */
#include "Logging.h"

#include <QLoggingCategory>

#include <atomic>
#include <exception>

namespace Logging
{

namespace
{
std::atomic<int> failures{0}; // atomic: streaming threads report too
} // namespace

void SetVerbose(bool verbose)
{
    QLoggingCategory::setFilterRules(verbose ? QStringLiteral("kestrin.*.debug=true")
                                             : QStringLiteral("kestrin.*.debug=false"));
}

QString CurrentFailureReason()
{
    try {
        // A bare throw rethrows the exception now being handled; with none active, std::terminate
        // is called.
        throw;
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("an exception of an unknown type");
    }
}

void ReportFailure(const QLoggingCategory &category, const QString &text)
{
    // Relaxed order suffices: only the number matters, and nothing else is published through it.
    failures.fetch_add(1, std::memory_order_relaxed);
    // The failure is counted even when this category's warnings are filtered out.
    if (category.isWarningEnabled())
        QMessageLogger(nullptr, 0, nullptr, category.categoryName()).warning().noquote() << text;
}

int FailureCount()
{
    return failures.load(std::memory_order_relaxed);
}

} // namespace Logging
