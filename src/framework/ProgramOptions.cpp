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

QStringList Unknown(int argc, char *argv[])
{
    static const QStringList known = {QStringLiteral("--help"), QStringLiteral("--version"),
                                      QStringLiteral("--verbose"), QLatin1String(NoWindow),
                                      QLatin1String(Script)};
    QStringList unknown;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String(Script) && i + 1 == argc)
            unknown << argument + QStringLiteral(" (without a file)");
        else if (argument == QLatin1String(Script))
            ++i;
        else if (argument.startsWith(QLatin1String("--")) && !known.contains(argument))
            unknown << argument;
    }
    return unknown;
}

} // namespace ProgramOptions
