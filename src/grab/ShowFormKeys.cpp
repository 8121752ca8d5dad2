// The main window's commands, menus and keys, and the script window.
#include "ShowForm.h"
#include "ShowFormParts.h"

#include "grab/DVIncrustFrame.h"
#include "grab/DossiersFrame.h"
#include "grab/IncrusterFrame.h"
#include "grab/KeypadShortcuts.h"
#include "grab/MainMenus.h"
#include "grab/ScriptForm.h"
#include "grab/TypingShortcutGuard.h"

#include "files/FichierMan.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/KSAppliMan.h"
#include "framework/NopeAction.h"
#include "framework/ProgramIdentity.h"
#include "output/Plaque.h"
#include "output/VideoMan.h"
#include "platform/core/MessageWindow.h"
#include "session/ChainedHandlers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using L = ActionCatalogue::List;
using namespace ShowFormParts;

void TShowForm::HookWindowActions()
{
    a_.caBasculerVue->SetFalseCaption(QStringLiteral("Put the Video to the Left"));
    a_.caBasculerVue->SetTrueCaption(QStringLiteral("Put the Video to the Right"));
    auto relayout = [this] { LayoutPanels(); };
    a_.caBasculerVue->InternalTrueApply = relayout;
    a_.caBasculerVue->InternalFalseApply = relayout;
    ChainHandler(a_.naAbort->InternalApply, [this] {
        if (a_.caFullscreen->Checked())
            a_.caFullscreen->SetChecked(false);
    });
    pauseWindow_ = new MessageWindow(
        [this](uint32_t msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_PAUSEREQUEST)
                a_.caPlay->SetChecked(false); // its off handler pauses
            return 0;
        },
        this);
}

void TShowForm::AttachShortcuts(QWidget *window)
{
    for (L which : TProgramCore::MainLists)
        for (TCustomAbstractAction *action : ActionList(which).Actions())
            window->addAction(action);
    keypadKeys_->Watch(window);
}

// The menus and the pop-up menu of the video; every key works in the window and in the
// detached video windows (full screen, preview); typing in a text field keeps its keys.
void TShowForm::CreateMenusAndKeys()
{
    keypadKeys_ = new TKeypadShortcuts([this] { return actions(); }, this);
    menus_ =
        new TMainMenus([this](const char *id) { return FindMainAction(id); }, a_.baImageDeinterlacer, this);
    menus_->FillMenuBar(menuBar());
    VideoMenu = menus_->VideoMenu(this);
    for (QWidget *display :
         std::initializer_list<QWidget *>{videoPanel, vidman->FullScreenSurface(), vidman->PreviewForm()}) {
        display->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(display, &QWidget::customContextMenuRequested, this,
                [this, display](const QPoint &at) { VideoMenu->popup(display->mapToGlobal(at)); });
    }
    for (QWidget *window :
         std::initializer_list<QWidget *>{this, vidman->FullScreenSurface(), vidman->PreviewForm()})
        AttachShortcuts(window);
    typingGuard_ = new TTypingShortcutGuard(
        {FindMainAction("naIncVolume"), FindMainAction("naDecVolume"), a_.caPlay}, this);
    for (QWidget *field :
         std::initializer_list<QWidget *>{SaveImagesFrame->NomRacineEdit, IncrusterFrame->edPerso1,
                                          IncrusterFrame->edPerso2, DVIncrustFrame->cbFormat1})
        typingGuard_->Watch(field);
}

// The script window and its engine: the lists declare their procedures to it in this order;
// the main window's keys on F1 and F12 (help, script window, run the script) work there too.
void TShowForm::CreateScriptWindow()
{
    // Without a parent, so that its keys are not the main window's too.
    ScriptForm = new TScriptForm(ActionList(L::al_script), *ficman_script, core_->Engine());
    am->SetScriptForm(ScriptForm);
    FindAction<TNopeAction>(ActionList(L::gpal), "naExecuteScript")->InternalApply = [this] {
        ScriptForm->RunEditorScript();
    };
    ScriptForm->BindWindowButtons(FindMainAction("caHelp"), FindMainAction("caScript"),
                                  ProgramIdentity::Title());
    QList<QAction *> shared;
    for (L which : TProgramCore::MainLists)
        for (TCustomAbstractAction *action : ActionList(which).Actions())
            for (const QKeySequence &keys : action->shortcuts())
                if (!keys.isEmpty() && (keys[0].key() == Qt::Key_F1 || keys[0].key() == Qt::Key_F12))
                    shared.append(action);
    ScriptForm->ShareActions(shared);
}
