#pragma once

#include "SuperList.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class TCustomAbstractAction;
class TCustomKSActionList;

// The command-line switch: the table of switch names (compared without regard to case) and the
// actions they reach, filled by the lists hooked to it, and the run of the command line at the
// application's first activation. Each argument is a switch name after "+" (on), "-" (off) or
// "/" (toggle or run), optionally followed by "=" and a value; "quit" closes the main window once
// the other arguments have run. A bare argument naming an existing file goes to DefaultAction (a
// desktop passing a file); unknown names and other bare words are reported and skipped, so they
// never reach another action. UI thread only.
class TKSSwitch : public QObject
{
    Q_OBJECT
  public:
    explicit TKSSwitch(QObject *owner = nullptr);

    // Called by a list when its switch link changes: appends the pair (switch name, action)
    // for each of its actions, in list order, or removes them.
    void AddList(TCustomKSActionList *list);
    void RemoveList(TCustomKSActionList *list);
    // The hooked lists, in hook order.
    const QList<QPointer<TCustomKSActionList>> &Lists() const { return lists_; }

    // The first action whose switch is `name`, case ignored; none for an empty name.
    TCustomAbstractAction *Find(const QString &name) const;

    // Runs a command line (the arguments after the program's name): calls OnActivate, parses
    // every argument, then executes the entries in order, letting pending events be processed
    // around each, and closes MainWindow when "quit" was among them. Called by the switch itself
    // at the application's first activation; does nothing while a run is executing.
    void Run(const QStringList &arguments);

    // The arguments the command line runs (the program's after its name, without the program's
    // own options); tests set their own.
    QStringList CommandLine;
    // Whether CommandLine names `action`'s switch, with any prefix and value.
    bool Mentions(const TCustomAbstractAction *action) const;
    // Whether CommandLine has the "quit" word.
    bool Quits() const;

    // Ends the run under way after the entry being executed; the others are skipped.
    void Stop() { stopping_ = true; }
    // True while the entries of a command line are being executed.
    bool Executing() const { return executing_; }
    // How the last run went, as a job's exit status: 0 every step done, 1 a step failed (a failure
    // reported while its entries ran, or a switch whose command was not available), 2 the command
    // line itself was wrong (an unknown switch or a stray word, reported and skipped).
    int ExitStatus() const;

    // The action that receives bare arguments naming existing files (the file to open).
    QPointer<TCustomAbstractAction> DefaultAction;
    // Runs on every activation of the application after the first.
    std::function<void()> OnActivate;
    // The main window is on screen: the command line runs at the next turn of the event loop
    // unless the application's activation ran it first. Desktops that do not activate new windows
    // (focus-stealing prevention, no window manager) would otherwise never run it.
    void WindowShown();
    // The window the quit switch closes.
    QPointer<QWidget> MainWindow;

  private:
    void ApplicationStateChanged(Qt::ApplicationState state);
    // Runs the command line the first time it is called; false afterwards.
    bool RunCommandLineOnce();
    void Parse(const QString &argument);
    void RefuseArgument(const QString &argument, const QString &reason);
    bool IsAbsolutePath(const QString &argument, const QString &name) const;
    // The lower-case switch name of an argument; empty for a bare argument or an absolute path.
    QString ArgumentName(const QString &argument) const;
    // The action an argument of that name reaches; none for an unknown switch or a stray word.
    TCustomAbstractAction *Reached(const QString &argument, const QString &name) const;
    // The lower-case switch name of an argument after "+", "-" or "/", or empty.
    static QString SwitchName(const QString &argument);
    void ExecuteEntries();
    static void ExecuteEntry(const TActionEx &entry);

    struct Entry {
        QString name;
        QPointer<TCustomAbstractAction> action;
    };
    QList<Entry> table_;
    QList<QPointer<TCustomKSActionList>> lists_;
    TSuperList pending_;
    bool quit_ = false;
    int usageErrors_ = 0;
    bool stepsFailed_ = false;
    bool executing_ = false;
    bool stopping_ = false;
    bool commandLineRan_ = false;
};
