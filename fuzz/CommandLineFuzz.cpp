// Feeds arbitrary arguments to the command-line switch holding the program's actions, as the
// main window hooks them. Input: the arguments, one per line.
#include "FuzzCheck.h"
#include "framework/ActionCatalogue.h"
#include "framework/KSActionList.h"
#include "framework/KSSwitch.h"

#include <QApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{

using ActionCatalogue::List;

// The switch and the lists hooked to it, made once: every input runs on the same actions, as
// successive command lines of one program would.
struct Program {
    Program()
    {
        commandLine.MainWindow = &window;
        for (List which : {List::am, List::gpal, List::vidman, List::audman, List::NavMan, List::ficman}) {
            auto list = std::make_unique<TKSActionList>();
            ActionCatalogue::CreateActions(*list, which);
            list->SetSwitch(&commandLine);
            lists[which] = std::move(list);
        }
    }
    QWidget window;
    TKSSwitch commandLine;
    std::map<List, std::unique_ptr<TKSActionList>> lists;
};

// Whether an argument is the quit switch: "quit" after "+", "-" or "/", in any case, with or
// without a value.
bool NamesQuit(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        if (argument.size() > 1 && QStringLiteral("+-/").contains(argument.at(0)) &&
            argument.mid(1).section(QLatin1Char('='), 0, 0).compare(QLatin1String("quit"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Program program;
    const QStringList arguments =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));
    program.window.show();
    program.commandLine.CommandLine = arguments;
    program.commandLine.Run(arguments);
    FuzzCheck(!NamesQuit(arguments) || !program.window.isVisible(), "a quit switch closes the main window");
    for (const auto &[which, list] : program.lists)
        for (const TCustomAbstractAction *action : list->Actions())
            program.commandLine.Mentions(action);
    return 0;
}
