#include "ProgramOptions.h"

namespace ProgramOptions
{

QStringList Switches(const QStringList &arguments)
{
    QStringList switches;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String(Script))
            ++i;
        else if (!arguments[i].startsWith(QLatin1String("--")))
            switches << arguments[i];
    }
    return switches;
}

QStringList Unknown(const QStringList &arguments)
{
    static const QStringList known = {QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--verbose"), QLatin1String(NoWindow),
                                      QLatin1String(Script)};
    QStringList unknown;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String(Script) && i + 1 == arguments.size())
            unknown << argument + QStringLiteral(" (without a file)");
        else if (argument == QLatin1String(Script))
            ++i;
        else if (argument.startsWith(QLatin1String("--")) && !known.contains(argument))
            unknown << argument;
    }
    return unknown;
}

} // namespace ProgramOptions
