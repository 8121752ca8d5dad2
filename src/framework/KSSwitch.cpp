/*
 * Holds the command-line switch table and runs the command line once the application first becomes
 * active or its main window is shown, whichever comes first. Lists fill the table through AddList
 * and RemoveList, and Find resolves a name against it. Run first has Parse turn every argument
 * into a pending entry (action, prefix mode, value) and reports and counts arguments that reach
 * nothing. It then has ExecuteEntries apply the entries in order and records whether any failure
 * was logged meanwhile. ExitStatus reads the two counts back.
 */
#include "KSSwitch.h"

#include "CheckAction.h"
#include "CustomKSActionList.h"
#include "FrameworkLog.h"
#include "ProgramOptions.h"

#include "platform/core/Logging.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>

#include <utility>

// CommandLine is taken from the process arguments once, here, minus the program name.
TKSSwitch::TKSSwitch(QObject *owner)
    : QObject(owner), CommandLine(ProgramOptions::Switches(QCoreApplication::arguments().mid(1)))
{
    // Only a GUI application reports activation; otherwise the command line runs only through
    // WindowShown or an explicit Run.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, &TKSSwitch::ApplicationStateChanged);
}

void TKSSwitch::AddList(TCustomKSActionList *list)
{
    lists_.append(list);
    // Names may repeat across lists; Find returns the earliest entry, so the list hooked first
    // wins. Each action's Switch is read now, so a later rename is not seen.
    for (TCustomAbstractAction *action : list->Actions())
        table_.append({action->Switch, action});
}

void TKSSwitch::RemoveList(TCustomKSActionList *list)
{
    lists_.removeAll(list);
    const QList<TCustomAbstractAction *> &actions = list->Actions();
    // This also drops entries whose action has since been destroyed, whichever list they came
    // from.
    table_.removeIf([&actions](const Entry &e) { return !e.action || actions.contains(e.action.data()); });
}

TCustomAbstractAction *TKSSwitch::Find(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    // Entries whose action has been destroyed are passed over, so a later entry with the same name
    // can still match.
    for (const Entry &e : table_)
        if (e.action && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return e.action;
    return nullptr;
}

void TKSSwitch::ApplicationStateChanged(Qt::ApplicationState state)
{
    // The first activation runs the command line, and Run calls OnActivate itself, so OnActivate
    // is not called a second time here. Each later activation falls through to OnActivate.
    if (state == Qt::ApplicationActive && !RunCommandLineOnce() && OnActivate)
        OnActivate();
}

void TKSSwitch::WindowShown()
{
    // This is deferred one loop turn so the showing completes first. If activation already ran the
    // command line, the call returns false and does nothing.
    QTimer::singleShot(0, this, [this] { RunCommandLineOnce(); });
}

bool TKSSwitch::RunCommandLineOnce()
{
    // std::exchange sets the flag and returns the old value, so only the first caller gets past
    // this point, even when the run is then skipped below.
    if (std::exchange(commandLineRan_, true))
        return false;
    // A window closed before its command line ran (a terminate signal during the start) is
    // ending: the command line would open and play the video in a program left running unseen.
    if (MainWindow && !MainWindow->isVisible())
        return true;
    Run(CommandLine);
    return true;
}

void TKSSwitch::Run(const QStringList &arguments)
{
    // Events are processed between entries; a run they would start meanwhile is refused.
    if (executing_)
        return;
    if (OnActivate)
        OnActivate();
    pending_.Clear();
    quit_ = false;
    usageErrors_ = 0;
    // Step failures are measured as growth in the log's failure count. For example, a count of 5
    // before and 6 after marks the run as failed.
    const int failuresBefore = Logging::FailureCount();
    // Every argument is parsed and refused ones are reported before any entry executes.
    for (const QString &argument : arguments)
        Parse(argument);
    if (!pending_.IsEmpty())
        ExecuteEntries();
    stepsFailed_ = Logging::FailureCount() > failuresBefore;
    pending_.Clear();
    // "quit" alone closes the window too: a job of just /quit must not leave the program open.
    if (quit_ && MainWindow)
        MainWindow->close();
}

bool TKSSwitch::Mentions(const TCustomAbstractAction *action) const
{
    // The same naming rules as Parse apply, so an existing file path counts as mentioning
    // DefaultAction.
    for (const QString &argument : CommandLine) {
        if (argument.isEmpty())
            continue;
        const TCustomAbstractAction *reached = Reached(argument, ArgumentName(argument));
        if (reached && reached == action)
            return true;
    }
    return false;
}

bool TKSSwitch::Quits() const
{
    // Any of the three prefixes counts and a value is ignored, so "/QUIT=1" and "-quit" both quit.
    return std::any_of(CommandLine.begin(), CommandLine.end(),
                       [](const QString &argument) { return SwitchName(argument) == QLatin1String("quit"); });
}

QString TKSSwitch::SwitchName(const QString &argument)
{
    if (argument.isEmpty() || !QStringLiteral("+-/").contains(argument.at(0)))
        return QString();
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    // For example, "+Sound=off" gives "sound". A lone "/" or "+=x" gives an empty name and is
    // treated as bare.
    return (equals < 0 ? argument.mid(1) : argument.mid(1, equals - 1)).toLower();
}

// An absolute path begins with "/" too: an argument that names no switch but an existing file
// or folder is a path, as a desktop passes the file to open.
bool TKSSwitch::IsAbsolutePath(const QString &argument, const QString &name) const
{
    // For example, "/tmp/a.txt" yields the name "tmp/a.txt". With no such switch and the path
    // existing, the argument is a path. A folder passes this test but Reached then needs a file,
    // so it is refused.
    return argument.startsWith(QLatin1Char('/')) && !name.isEmpty() && name != QLatin1String("quit") &&
           !Find(name) && QFileInfo::exists(argument);
}

QString TKSSwitch::ArgumentName(const QString &argument) const
{
    const QString name = SwitchName(argument);
    return IsAbsolutePath(argument, name) ? QString() : name;
}

// A bare argument reaches the default action when it names an existing file, as a desktop
// passes files; a bare word naming no file reaches nothing, lest it reach the wrong action.
TCustomAbstractAction *TKSSwitch::Reached(const QString &argument, const QString &name) const
{
    if (!name.isEmpty())
        return Find(name);
    // For a bare argument, a folder or a missing file reaches nothing.
    return QFileInfo(argument).isFile() ? DefaultAction.data() : nullptr;
}

void TKSSwitch::Parse(const QString &argument)
{
    if (argument.isEmpty())
        return;
    const QChar first = argument.at(0);
    TSwitchMode mode = first == QLatin1Char('+')   ? smPlus
                       : first == QLatin1Char('-') ? smMinus
                       : first == QLatin1Char('/') ? smSlash
                                                   : smBare;
    const QString name = ArgumentName(argument);
    // A prefix with no name, or an absolute path, is parsed as a bare argument.
    if (name.isEmpty())
        mode = smBare;
    QString value = argument;
    // A switch's value is whatever follows the first "=", and is empty without one. A bare
    // argument keeps itself whole as its value, e.g. the file path.
    if (mode != smBare) {
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        value = equals < 0 ? QString() : argument.mid(equals + 1);
    }
    // With no action hooked, every argument is dropped here, quit included, and none counts as a
    // usage error.
    if (table_.isEmpty())
        return;
    // quit never becomes an entry; Run acts on it after all entries have executed.
    if (name == QLatin1String("quit")) {
        quit_ = true;
        return;
    }
    TCustomAbstractAction *action = Reached(argument, name);
    if (!action)
        return RefuseArgument(argument, name.isEmpty()
                                            ? QStringLiteral("it is neither a switch nor an existing file")
                                            : QStringLiteral("no such switch"));
    // Entries are kept in argument order and execute in that order.
    pending_.Add(action, mode, value);
}

void TKSSwitch::RefuseArgument(const QString &argument, const QString &reason)
{
    ++usageErrors_;
    qCWarning(lcFramework).noquote()
        << QStringLiteral("Command line: \"%1\" skipped: %2").arg(argument, reason);
}

int TKSSwitch::ExitStatus() const
{
    // Usage errors outrank failed steps: one unknown switch plus one failed step gives 2.
    return usageErrors_ > 0 ? 2 : stepsFailed_ ? 1 : 0;
}

void TKSSwitch::ExecuteEntries()
{
    // executing_ makes Run refuse any new run started by events processed inside this loop.
    executing_ = true;
    stopping_ = false;
    for (size_t i = 0; i < pending_.Count() && !stopping_; ++i) {
        // Processing events around each entry lets the window repaint and lets a handler call
        // Stop. stopping_ is checked before the next entry begins.
        QCoreApplication::processEvents();
        ExecuteEntry(pending_.At(i));
        QCoreApplication::processEvents();
    }
    executing_ = false;
}

void TKSSwitch::ExecuteEntry(const TActionEx &entry)
{
    TCustomAbstractAction *action = entry.Action;
    if (!action)
        return;
    // A disabled action is not run and is reported as a failure, which Run's failure count turns
    // into a failed step.
    if (!action->isEnabled()) {
        Logging::ReportFailure(lcFramework(),
                               QStringLiteral("Command line: the switch %1 (%2) was skipped: the command "
                                              "is not available now")
                                   .arg(action->Switch, action->ScriptName));
        return;
    }
    auto *check = dynamic_cast<TCheckAction *>(action);
    if (!check) {
        // An action that is not a check action gets the value whatever the prefix, so "+x=1" and
        // "/x=1" act alike.
        action->SetFromText(entry.Value);
        return;
    }
    switch (entry.Mode) {
    case smPlus:
        check->SetChecked(true);
        break;
    case smMinus:
        check->SetChecked(false);
        break;
    case smSlash:
        check->Toggle();
        break;
    // A bare argument reaching a check action, such as a file given to a checkable DefaultAction,
    // changes nothing.
    case smBare:
        break;
    }
}
