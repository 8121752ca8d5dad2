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

} // namespace ProgramOptions
