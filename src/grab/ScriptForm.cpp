/*
 * Gives scripts a window of their own. The editor holds the text, the file manager opens and saves
 * it through callbacks set here, and the engine runs it with its messages shown in the memo. Macro
 * recording points the global MacroTarget at this form's line list. The constructor must create
 * widgets, side panel and menus before hooking actions, since the hooks reach buttons and the
 * editor made earlier. BindWindowButtons later adds the help and script buttons and enables the
 * help entry, and every resize lays the parts out again.
 */
#include "ScriptForm.h"

#include "grab/TypingShortcutGuard.h"

#include "files/FichierMan.h"
#include "framework/CheckAction.h"
#include "framework/Color.h"
#include "framework/FindAction.h"
#include "framework/KSBar.h"
#include "framework/KSImgBtn.h"
#include "framework/KSScript.h"
#include "framework/KSSeparator.h"
#include "framework/MacroRecorder.h"
#include "framework/NopeAction.h"
#include "framework/RectAction.h"
#include "framework/ScriptHighlighter.h"
#include "framework/WidestringAction.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/shell/DialogService.h"
#include "session/ScriptRun.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace
{

constexpr int Margin = 8;
constexpr int MemoHeight = 49;
constexpr int StatePanelWidth = 120;
// The side panel's fixed size. LayoutParts narrows the editor by this width and anchors the panel
// at the right edge above the memo row's height.
constexpr int SidePanelWidth = 96;
constexpr int SidePanelHeight = 136;

// The text a new file starts with: two comment lines, then begin, an empty line for the user's
// commands, and end.
const QStringList KNewFileText = {
    QStringLiteral("//Write a script between begin and end."),
    QStringLiteral("//Don't forget to finish each command by ;"),
    QStringLiteral("begin"),
    QString(),
    QStringLiteral("end."),
};

// Filling the background is needed for a plain QWidget to paint the colour set for its Window role
// at all.
void Paint(QWidget *widget, QPalette::ColorRole role, TColor color)
{
    QPalette look = widget->palette();
    look.setColor(role, ColorToQColor(color));
    widget->setPalette(look);
    widget->setAutoFillBackground(true);
}

// The button copies the action's text once and only triggers it; it does not follow the action's
// later text or state, hence PrepareToShow setting the captions. NoFocus keeps a click from taking
// the focus out of the editor.
QPushButton *NewActionButton(QWidget *parent, QAction *action)
{
    auto *button = new QPushButton(action->text(), parent);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

} // namespace

TScriptForm::TScriptForm(TCustomKSActionList &macros, TFichierMan &files, TKSScript &engine, QWidget *parent)
    : QMainWindow(parent, Qt::Window), macros_(macros), files_(files), engine_(engine)
{
    setObjectName(QStringLiteral("ScriptForm"));
    CreateWidgets();
    CreateSidePanel();
    CreateMenus();
    HookMacroActions();
    HookFileEvents();
    HookBounds();
    // Adding both lists' actions to this separate top-level window lets their shortcuts fire while
    // it is the active window.
    for (const TCustomKSActionList *list : {static_cast<const TCustomKSActionList *>(&macros_),
                                            static_cast<const TCustomKSActionList *>(&files_)})
        for (TCustomAbstractAction *action : list->Actions())
            addAction(action);
    files_.StartNew();
    resize(800, 560);
}

TScriptForm::~TScriptForm()
{
    // The global target is cleared only if it still points at this form's list. Another recorder's
    // target is thus left alone, and no pointer to the destroyed list stays behind.
    if (MacroTarget == &macro_) {
        MacroTarget = nullptr;
        MacroLineWritten = nullptr;
    }
}

void TScriptForm::CreateWidgets()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    Paint(client, QPalette::Window, clActiveCaption);
    ButtonBar = new TKSBar(client);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->SetButtonTop(2);
    for (const char *name : {"naNewFile", "waOpenFile", "naPasteFile", "naSaveFile", "naParentFolder"})
        ButtonBar->AddButton(files_.FindByInternalId(QString::fromLatin1(name)));
    // This separator works as a spring: LayoutParts widens it so the two buttons added by
    // BindWindowButtons end up at the bar's right end.
    barSpring_ = ButtonBar->AddSeparator(8);

    Editor = new QPlainTextEdit(client);
    Editor->setObjectName(QStringLiteral("Editor"));
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(17);
    Editor->setFont(font);
    Editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops at columns 3 and 5: two characters apart.
    Editor->setTabStopDistance(2 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
    new TScriptHighlighter(Editor->document());
    connect(Editor, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by SetLines is loading, not editing, so it neither marks the file modified nor
        // changes the state word.
        if (loading_)
            return;
        files_.Modified = true;
        ShowState(QStringLiteral("Modifié"));
    });

    Memo = new QPlainTextEdit(client);
    Memo->setObjectName(QStringLiteral("Memo"));
    Paint(Memo, QPalette::Base, clInfoBk);

    FileNameLabel = new QLabel(this);
    FileNameLabel->setAlignment(Qt::AlignCenter);
    StateLabel = new QLabel(this);
    StateLabel->setFixedWidth(StatePanelWidth);
    statusBar()->addWidget(FileNameLabel, 1);
    statusBar()->addPermanentWidget(StateLabel);
}

void TScriptForm::CreateSidePanel()
{
    SidePanel = new QWidget(centralWidget());
    SidePanel->resize(SidePanelWidth, SidePanelHeight);
    executeButton_ = NewActionButton(SidePanel, FindAction<TNopeAction>(macros_, "naExecuteMacro"));
    executeButton_->setGeometry(8, 0, SidePanelWidth - 16, 28);
    macrosBox_ = new QGroupBox(QStringLiteral("Macros"), SidePanel);
    macrosBox_->setGeometry(4, 36, SidePanelWidth - 8, SidePanelHeight - 40);
    startButton_ = NewActionButton(macrosBox_, FindAction<TNopeAction>(macros_, "naStartMacro"));
    startButton_->setGeometry(8, 22, SidePanelWidth - 24, 28);
    stopButton_ = NewActionButton(macrosBox_, FindAction<TNopeAction>(macros_, "naStopMacro"));
    stopButton_->setGeometry(8, 56, SidePanelWidth - 24, 28);
}

void TScriptForm::CreateMenus()
{
    const auto entry = [](QMenu *menu, const TCustomKSActionList &list, const char *name) {
        menu->addAction(list.FindByInternalId(QString::fromLatin1(name)));
    };
    scriptsMenu_ = menuBar()->addMenu(QStringLiteral("Scripts"));
    for (const char *name : {"naNewFile", "waOpenFile", "naPasteFile", "naSaveFile", "waSaveFileAs"})
        entry(scriptsMenu_, files_, name);
    scriptsMenu_->addSeparator();
    entry(scriptsMenu_, files_, "naParentFolder");
    scriptsMenu_->addSeparator();
    for (const char *name : {"naRecent1", "naRecent2", "naRecent3", "naRecent4", "naRecent5"})
        entry(scriptsMenu_, files_, name);
    scriptsMenu_->addSeparator();
    helpEntry_ = scriptsMenu_->addAction(QStringLiteral("Afficher l'Aide"));
    helpEntry_->setEnabled(false); // until bound to the help command
    scriptsMenu_->addAction(QStringLiteral("Fermer"));
    QMenu *macrosMenu = menuBar()->addMenu(QStringLiteral("Macros"));
    for (const char *name : {"naStartMacro", "naStopMacro", "naExecuteMacro"})
        entry(macrosMenu, macros_, name);
}

void TScriptForm::HookMacroActions()
{
    auto *execute = FindAction<TNopeAction>(macros_, "naExecuteMacro");
    auto *start = FindAction<TNopeAction>(macros_, "naStartMacro");
    auto *stop = FindAction<TNopeAction>(macros_, "naStopMacro");
    execute->SetHint(QStringLiteral("Exécuter la macro"));
    start->SetHint(QStringLiteral("Commencer à  enregistrer une macro"));
    stop->SetHint(QStringLiteral("Arrêter l'enregistrement de la macro"));
    execute->OnAfterApply = [this] { RunEditorScript(); };
    start->OnAfterApply = [this] { StartMacro(); };
    stop->OnAfterApply = [this] { StopMacro(); };
    // The captions are set here as well as on each show, because NewActionButton gave the buttons
    // the actions' own texts.
    PrepareToShow();
    // Ctrl+V pastes text while the editor has the focus, and opens a copied file otherwise.
    pasteGuard_ = new TTypingShortcutGuard({files_.FindByInternalId(QStringLiteral("naPasteFile"))}, this);
    pasteGuard_->Watch(Editor);
}

void TScriptForm::HookFileEvents()
{
    files_.DeleteExisting = ctAskif;
    files_.SaveType = ctAskif;
    files_.ExistingOnly = false;
    files_.DefaultExtension = QStringLiteral(".txt");
    files_.NewFileName = QStringLiteral("script.txt");
    files_.SetDragControl(Editor);
    files_.SetRecentLength(50);
    files_.OnNewFile = [this] {
        SetLines(KNewFileText);
        ShowState(QStringLiteral("Nouveau"));
    };
    files_.OnOpenFile = [this](const QString &path) {
        QStringList lines;
        // A failed read returns false without touching the editor, so the current text and state
        // word stay as they were.
        if (!ScriptRun::Read(path, lines))
            return false;
        SetLines(lines);
        ShowState(QStringLiteral("Ouvert"));
        return true;
    };
    files_.OnSaveFile = [this](const QString &path) {
        QString reason;
        // On a failed write the reason is shown in a dialog titled with the window title, and
        // false goes back to the file manager. The state word changes only on success.
        if (!ScriptRun::Write(path, Lines(), reason)) {
            DialogService::Current().Inform(windowTitle(),
                                            QStringLiteral("Cannot save %1: %2").arg(path, reason));
            return false;
        }
        ShowState(QStringLiteral("Enregistré"));
        return true;
    };
}

void TScriptForm::HookBounds()
{
    auto *bounds = FindAction<TRectAction>(macros_, "raScriptFormSave");
    // The default bounds run from (300, 300) to (1100, 860), that is 800 by 560, the same size the
    // constructor gives.
    bounds->InternalDefault = [](TRect &value) {
        value = TRect{300, 300, 1100, 860};
        return true;
    };
    bounds->InternalBeforeSave = [this](TRect &value) {
        // A maximised window saves its normal geometry, so restoring does not bring back the
        // maximised size. The rectangle is stored as edges, with Right = left + width and Bottom =
        // top + height.
        const QRect r = isMaximized() ? normalGeometry() : geometry();
        value = TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return true;
    };
    bounds->OnAfterApply = [this](const TRect &value) {
        // An empty or inverted rectangle is ignored and the current geometry kept. For example,
        // Left 300 with Right 300 gives zero width and is skipped.
        if (value.Right > value.Left && value.Bottom > value.Top)
            setGeometry(value.Left, value.Top, value.Right - value.Left, value.Bottom - value.Top);
    };
}

void TScriptForm::BindWindowButtons(QAction *help, QAction *script, const QString &programTitle)
{
    setWindowTitle(QStringLiteral("Scripts for ") + programTitle);
    ButtonBar->AddButton(help);
    ButtonBar->AddButton(script);
    // The menu entry only forwards to the help action, so it stays disabled until this binding
    // exists. The layout is then redone to make room for the two new buttons.
    connect(helpEntry_, &QAction::triggered, help, &QAction::trigger);
    helpEntry_->setEnabled(true);
    LayoutParts();
}

void TScriptForm::ShareActions(const QList<QAction *> &actions)
{
    // Actions added to this window get their shortcuts working while the script window is active.
    for (QAction *action : actions)
        addAction(action);
}

void TScriptForm::PrepareToShow()
{
    executeButton_->setText(QStringLiteral("Execute"));
    startButton_->setText(QStringLiteral("Start"));
    stopButton_->setText(QStringLiteral("Stop"));
    files_.SetFilter(QStringLiteral("Macro Files (*.txt)|*.txt"));
}

void TScriptForm::RunEditorScript()
{
    if (engine_.IsRunning())
        return; // a script asking for a run, or a run asked for while one processes messages
    // Each run starts from an empty memo, so it shows only that run's messages, one per line.
    Memo->clear();
    QStringList messages;
    ScriptRun::Run(engine_, Lines(), files_.CurrentName(), messages);
    Memo->appendPlainText(messages.join(QLatin1Char('\n')));
}

// Starting again while recording starts afresh.
void TScriptForm::StartMacro()
{
    macro_ = {QStringLiteral("//Macro saved on ") + FormatDateTime(QStringLiteral("dddddd 'at' tt"), Now()),
              QString(), QStringLiteral("begin")};
    Editor->setPlainText(macro_.join(QLatin1Char('\n')));
    // Pointing MacroTarget at macro_ marks this form as the one recording. StopMacro and the
    // destructor test exactly this pointer.
    MacroTarget = &macro_;
    // Each line handed to MacroLineWritten is appended to the editor as a paragraph of its own.
    MacroLineWritten = [this](const QString &line) { Editor->appendPlainText(line); };
}

void TScriptForm::StopMacro()
{
    // Stop does nothing unless this form is recording, so it never appends end. twice or ends
    // another recorder's target.
    if (MacroTarget != &macro_)
        return;
    // end. closes the begin written by StartMacro, completing the recorded script in the editor.
    Editor->appendPlainText(QStringLiteral("end."));
    MacroTarget = nullptr;
    MacroLineWritten = nullptr;
}

void TScriptForm::ShowState(const QString &word)
{
    // Only the file name part of the path shows; the word goes in the fixed-width panel on the
    // status bar's right.
    FileNameLabel->setText(QFileInfo(files_.CurrentName()).fileName());
    StateLabel->setText(word);
}

QStringList TScriptForm::Lines() const
{
    // Splitting on newlines keeps empty lines, so an empty editor gives a list of one empty line.
    return Editor->toPlainText().split(QLatin1Char('\n'));
}

void TScriptForm::SetLines(const QStringList &lines)
{
    // textChanged fires synchronously inside setPlainText, so the flag must bracket the call for
    // the handler in CreateWidgets to see it.
    loading_ = true;
    Editor->setPlainText(lines.join(QLatin1Char('\n')));
    loading_ = false;
}

void TScriptForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    LayoutParts();
}

void TScriptForm::showEvent(QShowEvent *event)
{
    // The captions and the file filter are set again before every show, ahead of the base class's
    // handling.
    PrepareToShow();
    QMainWindow::showEvent(event);
}

void TScriptForm::LayoutParts()
{
    const QWidget *client = centralWidget();
    const int width = client->width();
    const int height = client->height();
    // The bar height is the button height plus the top offset above and below; buttons 24 high at
    // top 2 give a bar 28 high.
    const int barHeight = ButtonBar->ButtonHeight() + 2 * ButtonBar->ButtonTop();
    ButtonBar->setGeometry(0, 0, width, barHeight);
    const int buttonWidth = ButtonBar->ButtonHeight();
    // The spring takes what remains after its own left edge, two buttons and their spacing, which
    // pushes the last two buttons to the right end. std::max keeps the width from going negative
    // in a narrow window.
    barSpring_->resize(
        std::max(0, width - barSpring_->x() - 2 * buttonWidth - 2 * ButtonBar->ButtonSpacing()),
        barSpring_->height());
    ButtonBar->LayoutButtons();
    // The editor leaves the side panel's width on its right and, below it, room for the memo and
    // three margins. For a client of 800 by 500 with a bar 28 high: width 800 - 96 - 8 = 696,
    // height 500 - 49 - 28 - 24 = 399.
    Editor->setGeometry(Margin, barHeight + Margin, width - SidePanel->width() - Margin,
                        std::max(0, height - MemoHeight - barHeight - 3 * Margin));
    // bottom() is the editor's last row, so + 1 is the first row below it; the memo then sits one
    // margin lower, as wide as the editor.
    Memo->setGeometry(Margin, Editor->geometry().bottom() + 1 + Margin, Editor->width(), MemoHeight);
    // The panel sits at the right edge, beside the editor, with its bottom 49 above the client's
    // bottom, so it stays clear of the memo's horizontal span.
    SidePanel->move(width - SidePanel->width(), height - SidePanel->height() - MemoHeight);
}
