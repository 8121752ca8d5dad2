#pragma once

#include "ScriptFileSearch.h"
#include "ScriptRegistrar.h"

#include "platform/script/Engine.h"

#include <QStringList>

#include <exception>
#include <functional>

// The program's script component: the engine with the program's own routines, constants and
// types, the action procedures of the hooked lists (declared through OnCompile at every
// compilation), and the verdict lines of each compilation and run in Messages.
//
// A run executes on a worker thread while the user-interface thread waits in an event loop that
// lets painting and timers through but holds back user input, so that Esc can stop even a script
// that loops without calling processmessages. Every routine that touches the program (the action
// procedures, showmessage, processmessages) is carried over to the user-interface thread and runs
// there while the script waits. Create, compile and run on the UI thread.
class TKSScript : public TScriptRegistrar
{
  public:
    explicit TKSScript(QObject *parent = nullptr);
    ~TKSScript() override;

    bool DeclareRoutine(const QString &declaration, Routine routine) override;

    // The text the next compilation reads, one entry per line.
    QStringList Text;
    // The report of the last compilation or run.
    const QStringList &Messages() const { return messages_; }

    // Compiles Text; Messages gets the compiler's lines and the verdict.
    bool CompileScript();
    // Runs the last compiled script; Messages gets the verdict. Refused while a run is going on.
    bool RunScript();
    bool IsRunning() const { return engine_.IsRunning(); }
    // Stops the run in progress at its next loop iteration or routine call. Any thread.
    void Stop() { engine_.Stop(); }

  private:
    void Declare(Script::Engine &engine);
    void DeclareHostRoutines(Script::Engine &engine);
    void DeclareFileRoutines(Script::Engine &engine);
    static void DeclareConstantsAndTypes(Script::Engine &engine);
    static void DeclareGraphics(Script::Engine &engine);
    // Runs `work` on the UI thread, waiting for it when called from the run's thread; an error it
    // throws is thrown again here.
    void OnUiThread(const std::function<void()> &work);
    void ShowMessage(const QString &text);
    void ProcessMessages();
    bool ExecuteOffThread();

    Script::Engine engine_;
    QStringList messages_;
    bool compiled_ = false;
    bool pumping_ = false; // processmessages lets user input through
    TScriptFileSearch search_;
};
