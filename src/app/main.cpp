#include "JobRunner.h"
#include "framework/ActionComments.h"
#include "framework/ProgramIdentity.h"
#include "framework/ProgramOptions.h"
#include "framework/SharedImages.h"
#include "framework/SingleInstance.h"
#include "grab/ShowForm.h"
#include "platform/core/Logging.h"
#include "platform/core/PictureMemory.h"
#include "platform/core/TerminationSignals.h"
#include "platform/graph/FfmpegLog.h"
#include "platform/graph/StreamThread.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdlib>

namespace
{

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Without a display the program runs on Qt's offscreen platform, so command-line jobs work on
// a server. The toolkit's own variables decide when they are set.
void ChooseHeadlessPlatform()
{
    if (!HasDisplay() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The arguments after the program's name, read before any Qt application exists.
QStringList Arguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

bool HasOption(const QStringList &arguments, const char *option)
{
    return arguments.contains(QLatin1String(option));
}

// A job: a script to run, or switches that do more than name files to open (which a desktop passes).
bool IsJob(const QStringList &arguments)
{
    return HasOption(arguments, ProgramOptions::Script) ||
           !TSingleInstance::FilesToOpen(ProgramOptions::Switches(arguments)).has_value();
}

// What "--help" says of a switch: the action's hint, else the first sentence of its comments. A
// hint that only repeats the script name tells a user nothing.
QString SwitchDescription(TCustomAbstractAction &action)
{
    const QString hint = action.Hint().simplified();
    if (!hint.isEmpty() && hint != action.ScriptName)
        return hint;
    const QString comment = action.Comments.join(QLatin1Char(' '));
    const qsizetype end = comment.indexOf(QLatin1String(". "));
    return end < 0 ? comment : comment.left(end + 1);
}

// The value after `option`, empty when the option is not given.
QString OptionValue(const QStringList &arguments, const char *option)
{
    const qsizetype at = arguments.indexOf(QLatin1String(option));
    return at < 0 ? QString() : arguments.value(at + 1);
}

QString HelpText(const TKSSwitch &commandLine)
{
    QString text;
    QTextStream out(&text);
    out << ProgramIdentity::Title() << "\n\n"
        << "Usage: kestrin [argument ...]\n"
        << "Each argument is a switch after \"+\" (on), \"-\" (off) or \"/\" (toggle or run), optionally\n"
        << "followed by \"=\" and a value. The arguments run in order once the window is shown;\n"
        << "/quit closes the program after them. Without a display (or with --no-window) they run\n"
        << "without the window, and the program ends after them. Switch names ignore case; a bare\n"
        << "argument naming an existing file opens it.\n"
        << "Values: aInteger a whole number, aDouble a number such as 1.5, aBoolean True or False,\n"
        << "aWidestring a text, aColor a colour name (clRed) or number, x,y a point.\n"
        << "The second column is the switch's key in the program's window.\n\n"
        << "  --help     show this text and exit\n"
        << "  --no-window  run the switches without the window, even on a desktop, and end\n"
        << "             (without a display, every command line that is more than files to open\n"
        << "             runs so)\n"
        << "  --script FILE  open FILE in the script window at start; /exec then runs it (without\n"
        << "             a display, showmessage prints to standard output)\n"
        << "  --script-timeout SECONDS  in a job without the window, stop a script still running\n"
        << "             SECONDS after the start, as Esc stops it (exit status 1)\n"
        << "  --verbose  log the detail of what the program does and why an operation failed\n"
        << "             (failures are always logged, on standard error)\n"
        << "  --version  show the program's name and version and exit\n\n"
        << "Exit status: 0 every step done; 1 a step failed (an open, seek, grab, save, or a script\n"
        << "that does not compile or stops on an error), each failure said once on standard error;\n"
        << "2 the command line was wrong (an unknown switch or option, or a word that is neither a\n"
        << "switch nor an existing file: reported and skipped, the other switches still run).\n\n"
        << "A start whose arguments only open files (kestrin FILE ..., or /o=FILE) hands them to\n"
        << "the Kestrin window already running in the session, over D-Bus, and ends; any other\n"
        << "command line (a grab, /quit, /exec, --script, a setting) runs in a program of its own.\n"
        << "The setting OneWindow of the running window (/ow=False) turns this off.\n";
    for (ActionComments::Group group : ActionComments::Groups) {
        QString lines;
        for (const auto &list : commandLine.Lists()) {
            if (!list)
                continue;
            for (TCustomAbstractAction *action : list->Actions()) {
                if (action->Switch.isEmpty() || ActionComments::GroupOf(action->Name()) != group)
                    continue;
                lines += QStringLiteral("  %1 %2 %3\n")
                             .arg(action->SwitchSyntax().leftJustified(28),
                                  ShortCutToText(action->ShortCut()).leftJustified(14),
                                  SwitchDescription(*action));
            }
        }
        if (!lines.isEmpty())
            out << '\n' << ActionComments::GroupTitle(group) << '\n' << lines;
    }
    return text;
}

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kestrin"));
    QCoreApplication::setOrganizationName(ProgramIdentity::Maker());
}

// The folder of the program file, where the portable preferences live.
QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void Print(const QString &text)
{
    QTextStream(stdout) << text;
}

// Ctrl+C and kill close the window as its close box does, so the preferences are kept. The
// handlers come before the window: a signal while it is being built waits in their pipe instead
// of killing the program half-way through its start. The window's start-up processes events
// before the event loop runs, and Qt quits on the last window closing only from a running loop:
// a window closed that early ends the program here.
int RunWindow(QApplication &app, const QString &startScript)
{
    TShowForm *window = nullptr;
    bool closed = false;
    const TerminationSignals termination(
        [&window, &closed] { closed = (window && window->close()) || closed; });
    // The switch runs the command line at the application's first activation.
    TShowForm form(ProgramFolder());
    form.StartScript = startScript;
    window = &form;
    form.show();
    const int code = closed ? EXIT_SUCCESS : app.exec();
    window = nullptr; // the window's teardown may run events: a late signal finds nothing to close
    return code != EXIT_SUCCESS ? code : form.JobStatus();
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = Arguments(argc, argv);
    if (const QStringList unknown = ProgramOptions::Unknown(arguments); !unknown.isEmpty()) {
        QTextStream(stderr) << "kestrin: unknown option " << unknown.join(QStringLiteral(", "))
                            << "; kestrin --help lists them\n";
        return ProgramOptions::UsageStatus;
    }
    if (HasOption(arguments, "--version")) {
        Print(ProgramIdentity::Title() + QLatin1Char('\n'));
        return EXIT_SUCCESS;
    }
    if (HasOption(arguments, "--help")) {
        // Actions need the GUI side of Qt, though no window opens: the offscreen platform
        // serves with or without a display. No widget is made, so no widget application.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        TProgramCore core(ProgramFolder());
        Print(HelpText(core.Switch()));
        return EXIT_SUCCESS;
    }

    KeepPictureMemory();
    const QString startScript = OptionValue(arguments, ProgramOptions::Script);
    Logging::SetVerbose(HasOption(arguments, "--verbose"));
    FfmpegLog::Route();
    if (HasOption(arguments, ProgramOptions::NoWindow) || (!HasDisplay() && IsJob(arguments))) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // a batch started on a desktop flashes no window
        // A job makes no widget: one made by mistake stops the program at once ("Must construct
        // a QApplication"), rather than a window side creeping into the job.
        QGuiApplication app(argc, argv);
        NameApplication();
        const double limitSeconds = OptionValue(arguments, ProgramOptions::ScriptTimeout).toDouble();
        TJobRunner(ProgramFolder(), startScript, std::chrono::milliseconds(qint64(limitSeconds * 1000))).Run();
    }
    ChooseHeadlessPlatform();
    QApplication app(argc, argv);
    NameApplication();
    QApplication::setWindowIcon(TSharedImages::ProgramIcon());
    // A desktop opening a file while a window runs: the window takes it, this start ends.
    if (const auto files = TSingleInstance::FilesToOpen(QCoreApplication::arguments().mid(1));
        files && !files->isEmpty() && TSingleInstance::HandOver(*files))
        return EXIT_SUCCESS;

    return StreamThread::EndProgram(RunWindow(app, startScript));
}
