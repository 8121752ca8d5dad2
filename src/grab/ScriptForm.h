#pragma once

#include <QMainWindow>
#include <QStringList>

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;
class TCustomKSActionList;
class TFichierMan;
class TKSBar;
class TKSScript;
class TKSSeparator;
class TTypingShortcutGuard;

// The script window: the editor with the script, the message area with the report of the last
// run, the macro buttons and the file commands of its own file manager, over the program's one
// script engine. Running (naExecuteMacro, and the main list's naExecuteScript through RunEditorScript)
// always compiles the editor's text of the moment, shown or hidden. Recording (naStartMacro,
// naStopMacro) writes the macro into the editor as the actions run. UI thread only.
class TScriptForm : public QMainWindow
{
    Q_OBJECT
  public:
    // `macros` is the list al_script, `files` the file manager ficman_script, `engine` the
    // program's script engine; all three outlive the window.
    TScriptForm(TCustomKSActionList &macros, TFichierMan &files, TKSScript &engine,
                QWidget *parent = nullptr);
    ~TScriptForm() override;

    TKSScript &Engine() const { return engine_; }

    // The help and script page buttons at the right end of the bar, the help entry of the menu,
    // and the caption naming the program.
    void BindWindowButtons(QAction *help, QAction *script, const QString &programTitle);
    // Makes these actions of the main window work here too (its keys on F1 and F12).
    void ShareActions(const QList<QAction *> &actions);
    // Before showing: the captions of the macro buttons and the file types of the dialogs.
    void PrepareToShow();

    // Compiles and runs the editor's text, the report in the message area. A request made while
    // a script runs is ignored.
    void RunEditorScript();

    QPlainTextEdit *Editor = nullptr;
    QPlainTextEdit *Memo = nullptr;
    TKSBar *ButtonBar = nullptr;
    QWidget *SidePanel = nullptr;
    QLabel *FileNameLabel = nullptr;
    QLabel *StateLabel = nullptr;

    // The editor's text as lines.
    QStringList Lines() const;
    void SetLines(const QStringList &lines);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

  private:
    void CreateWidgets();
    void CreateSidePanel();
    void CreateMenus();
    void HookMacroActions();
    void HookFileEvents();
    void HookBounds();
    void ShowState(const QString &word);
    void StartMacro();
    void StopMacro();
    void LayoutParts();

    TCustomKSActionList &macros_;
    TFichierMan &files_;
    TKSScript &engine_;
    TKSSeparator *barSpring_ = nullptr;
    QMenu *scriptsMenu_ = nullptr;
    QAction *helpEntry_ = nullptr;
    QPushButton *executeButton_ = nullptr, *startButton_ = nullptr, *stopButton_ = nullptr;
    QGroupBox *macrosBox_ = nullptr;
    TTypingShortcutGuard *pasteGuard_ = nullptr;
    QStringList macro_;    // what MacroTarget points to while recording
    bool loading_ = false; // the editor's text is being replaced, not edited
};
