// The main window: its construction, start-up and closing, and what it serves to others.
#include "ShowForm.h"
#include "ShowFormParts.h"

#include "grab/ScriptForm.h"

#include "files/FichierMan.h"
#include "framework/AboutFrame.h"
#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/HelpForm.h"
#include "framework/IntegerAction.h"
#include "framework/KSAppliMan.h"
#include "framework/NopeAction.h"
#include "framework/OptionsFrame.h"
#include "framework/ProgramIdentity.h"
#include "framework/WidestringAction.h"
#include "media/NavMan.h"
#include "platform/core/MessageWindow.h"
#include "session/Session.h"

#include <QCloseEvent>

using L = ActionCatalogue::List;
using namespace ShowFormParts;

TShowForm::TShowForm(const QString &programFolder, RegistryStore *registry)
    : core_(new TProgramCore(programFolder, registry, this)), gp(core_->gp), am(core_->am),
      NavMan(core_->NavMan), vidman(core_->vidman), audman(core_->audman), ficman(core_->ficman),
      MediaFactory(core_->MediaFactory), ficman_script(core_->ficman_script)
{
    setWindowTitle(QStringLiteral("%1 by %2").arg(ProgramIdentity::Title(), ProgramIdentity::Maker()));
    setMinimumSize(TMainWindowLayout::MinimumWidth, TMainWindowLayout::MinimumHeight);
    resize(960, 640);
    Switch().MainWindow = this;
    LinkActions();
    CreatePanels();
    CreatePages();
    HookGrabActions();
    HookWindowActions();
    HookSingleInstance();
    CreateManagers();
    FollowSession();
    CreateInlay();
    CreateIntervallometer();
    CreateMenusAndKeys();
    CreateScriptWindow();
}

TShowForm::~TShowForm()
{
    delete ScriptForm; // a window of its own, which uses the lists
}

void TShowForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!std::exchange(shownOnce_, true)) {
        videoPanel->setFocus(); // not the position field: it would stop following the picture
        StartUp();
    }
}

// Every way of closing (naQuit, the quit switch, the close box, Alt+F4) ends here.
void TShowForm::closeEvent(QCloseEvent *event)
{
    CloseQuery();
    if (core_->SaveAtClosing())
        event->accept();
    else
        event->ignore();
}

// The first showing: the volume keys, the screen saver held off, then the preferences (the
// window's bounds among them) and, at the next turn, the command line. A video the command line
// opens is the only one opened: the last video is not reopened first.
void TShowForm::StartUp()
{
    FindAction<TNopeAction>(ActionList(L::audman), "naIncVolume")
        ->SetSecondaryShortcuts({QStringLiteral("Alt+P")});
    screenSaver_.Inhibit("Watching a video");
    CreateHelpForm();
    startFailed_ = !core_->LoadAtStart(StartScript);
    Switch().WindowShown();
}

// The help window lists the main window's actions on one page and the script window's on another.
void TShowForm::CreateHelpForm()
{
    auto *help = new THelpForm(this);
    am->SetHelpForm(help);
    for (L which : {L::am, L::gpal, L::vidman, L::audman, L::NavMan, L::ficman})
        help->AddHelpPage(QStringLiteral("Kestrin"), ActionList(which));
    for (L which : {L::ficman_script, L::al_script})
        help->AddHelpPage(QStringLiteral("Scripts"), ActionList(which));
}

// Before the preferences are saved: whatever runs stops, full screen ends and playback stops.
// The graph itself goes with the window, so that a closing refused in the preferences dialog
// leaves the video usable.
void TShowForm::CloseQuery()
{
    core_->StopAll(); // aborting leaves full screen too
}

// The settings and about pages cover the window below the button bar.
void TShowForm::CreatePages()
{
    am->SetWinControl(centralWidget(), TMainWindowLayout::ButtonBarHeight);
    am->SetOptionsFrame(new TOptionsFrame(ActionList(L::gpal), ActionList(L::NavMan), gp));
    am->SetAboutFrame(new TAboutFrame);
}

void TShowForm::LinkActions()
{
    const TCustomKSActionList &main = ActionList(L::gpal);
    a_.waStrPosition = FindAction<TWidestringAction>(ActionList(L::NavMan), "waStrPosition");
    a_.iaPanneauActif = FindAction<TIntegerAction>(main, "iaPanneauActif");
    a_.iaLeftFrame = FindAction<TIntegerAction>(main, "iaLeftFrame");
    a_.baImageDeinterlacer = FindAction<TBooleanAction>(main, "baImageDeinterlacer");
    a_.baSauverQuandClic = FindAction<TBooleanAction>(main, "baSauverQuandClic");
    a_.naGrab = FindAction<TNopeAction>(main, "naGrab");
    a_.naCopy = FindAction<TNopeAction>(main, "naCopy");
    a_.naShowExtraireFrame = FindAction<TNopeAction>(main, "naShowExtraireFrame");
    a_.naShowSaveImagesFrame = FindAction<TNopeAction>(main, "naShowSaveImagesFrame");
    a_.naShowIncrustFrame = FindAction<TNopeAction>(main, "naShowIncrustFrame");
    a_.naShowDVIncrustFrame = FindAction<TNopeAction>(main, "naShowDVIncrustFrame");
    a_.naAbort = FindAction<TNopeAction>(main, "naAbort");
    a_.caIntervalloShow = FindAction<TCheckAction>(main, "caIntervalloShow");
    a_.iaIntervalloDelai = FindAction<TIntegerAction>(main, "iaIntervalloDelai");
    a_.iaIntervalloUnit = FindAction<TIntegerAction>(main, "iaIntervalloUnit");
    a_.naIntervalloStart = FindAction<TNopeAction>(main, "naIntervalloStart");
    a_.naIntervalloBreak = FindAction<TNopeAction>(main, "naIntervalloBreak");
    a_.naContactSheet = FindAction<TNopeAction>(main, "naContactSheet");
    a_.caBasculerVue = FindAction<TCheckAction>(main, "caBasculerVue");
    a_.caSliders = FindAction<TCheckAction>(main, "caSliders");
    a_.caFullscreen = FindAction<TCheckAction>(ActionList(L::vidman), "caFullscreen");
    a_.caPlay = FindAction<TCheckAction>(ActionList(L::NavMan), "caPlay");
}

// The window serves later starts while the setting is on, unless its own command line is a job:
// files handed over then would break into it. A command line running refuses them too.
void TShowForm::HookSingleInstance()
{
    singleInstance_.CanOpen = [this] { return !Switch().Executing(); };
    singleInstance_.OnOpen = [this](const QString &file) {
        FindAction<TCustomAbstractAction>(ActionList(L::ficman), "waOpenFile")->SetFromText(file);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    };
    FindAction<TBooleanAction>(ActionList(L::am), "baOneWindow")->InternalApply = [this](bool on) {
        singleInstance_.Serve(on && TSingleInstance::FilesToOpen(Switch().CommandLine).has_value());
    };
}

int TShowForm::JobStatus() const
{
    return std::max(core_->Switch().ExitStatus(), startFailed_ ? 1 : 0);
}

HWND TShowForm::Handle() const
{
    return pauseWindow_->Handle();
}

TCustomAbstractAction *TShowForm::FindMainAction(const char *internalId) const
{
    return core_->FindMainAction(internalId);
}
