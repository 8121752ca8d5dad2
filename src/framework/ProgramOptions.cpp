/*
 * Separates the program's own options from the switches meant for actions. Both scans walk the
 * arguments alike: an option that takes a value also uses up the next argument, whatever it holds,
 * so that value is never read as a switch or option.
 */
#include "ProgramOptions.h"

namespace ProgramOptions
{

namespace
{

bool TakesValue(const QString &argument)
{
    return argument == QLatin1String(Script) || argument == QLatin1String(ScriptTimeout);
}

// Why the value after an option is wrong; empty when it is right.
QString ValueFault(const QString &option, const QStringList &arguments, qsizetype valueAt)
{
    // A missing value is reported by what the option expects.
    if (valueAt >= arguments.size())
        return option == QLatin1String(Script) ? QStringLiteral(" (without a file)")
                                               : QStringLiteral(" (without a number of seconds)");
    bool number = false;
    // Only the timeout value is checked, and it must parse as a number above zero, so "0" gives "
    // 0 (not a number of seconds)"; any text passes as a script file.
    if (option == QLatin1String(ScriptTimeout) && !(arguments[valueAt].toDouble(&number) > 0 && number))
        return QStringLiteral(" %1 (not a number of seconds)").arg(arguments[valueAt]);
    return {};
}

} // namespace

QStringList Switches(const QStringList &arguments)
{
    QStringList switches;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Skipping i drops the value too; every other "--" argument is left out, known or not.
        if (TakesValue(arguments[i]))
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--")))
            switches << arguments[i];
    }
    return switches;
}

QStringList Unknown(const QStringList &arguments)
{
    static const QStringList known = {QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--verbose"), QLatin1String(NoWindow)};
    QStringList unknown;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (TakesValue(argument)) {
            // The pre-increment moves i onto the value, so the loop's own step passes it.
            if (const QString fault = ValueFault(argument, arguments, ++i); !fault.isEmpty())
                unknown << argument + fault;
        } else if (argument.startsWith(QLatin1String("--")) && !known.contains(argument)) {
            unknown << argument;
        }
    }
    return unknown;
}

} // namespace ProgramOptions
