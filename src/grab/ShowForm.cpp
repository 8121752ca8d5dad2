#include "ShowForm.h"

#include "grab/DVIncrustFrame.h"
#include "grab/DossiersFrame.h"
#include "grab/ExtraireFrame.h"
#include "grab/IncrusterFrame.h"
#include "grab/InlaySliders.h"
#include "grab/IntervalloFrame.h"
#include "grab/KeypadShortcuts.h"
#include "grab/MainMenus.h"
#include "grab/NavigationStrip.h"
#include "grab/PositionControls.h"
#include "grab/ScriptForm.h"
#include "grab/SideFileIndicators.h"
#include "grab/TextGauge.h"
#include "grab/TypingShortcutGuard.h"

#include "files/FichierMan.h"
#include "framework/AboutFrame.h"
#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/HelpForm.h"
#include "framework/IntegerAction.h"
#include "framework/KSAppliMan.h"
#include "framework/KSBar.h"
#include "framework/KSSeparator.h"
#include "framework/NopeAction.h"
#include "framework/OptionsFrame.h"
#include "framework/ProgramIdentity.h"
#include "framework/SharedImages.h"
#include "framework/WidestringAction.h"
#include "media/NavMan.h"
#include "output/AudioMan.h"
#include "output/Plaque.h"
#include "output/VideoMan.h"
#include "platform/core/MessageWindow.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/DialogService.h"
#include "session/ChainedHandlers.h"
#include "session/ImageName.h"
#include "session/InlayComposer.h"
#include "session/Intervallometer.h"
#include "session/Session.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QUrl>

using L = ActionCatalogue::List;

namespace
{

constexpr int InformationLineHeight = 14; // two lines: formats above, decoders below
// The active-panel values of the image settings and of the thumbnail.
constexpr int ImageSettingsPanel = 1;
constexpr int ThumbnailPanel = 2;
constexpr int InlayPanel = 3;
constexpr int DVPanel = 4;

const QColor ExistingNameColor(0, 128, 0);
const QColor NewNameColor(128, 0, 0);
const QColor LoadingTitleColor(128, 128, 128);
const QColor TitleColor(0, 0, 128);
const QColor FailedTitleColor(160, 0, 0);

bool IsLeft(const QEvent *event, QEvent::Type type)
{
    return event->type() == type && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

bool IsLeftClick(const QEvent *event)
{
    return IsLeft(event, QEvent::MouseButtonRelease);
}

void SetTextColor(QLabel *label, const QColor &color)
{
    QPalette look = label->palette();
    look.setColor(QPalette::WindowText, color);
    label->setPalette(look);
}

QLabel *NewInformationLabel(QWidget *bar, Qt::Alignment alignment)
{
    auto *label = new QLabel(bar);
    label->setAlignment(alignment | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

QFrame *NewLine(QWidget *parent, QFrame::Shape shape)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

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

void TShowForm::CreateButtonBar(QWidget *client)
{
    for (L which : TProgramCore::MainLists)
        am->Images().AssignImages(ActionList(which));
    am->Images().AssignImages(ActionList(L::al_script));
    am->Images().AssignImages(ActionList(L::ficman_script));
    ButtonBar = new TKSBar(client);
    ButtonBar->setObjectName(QStringLiteral("ButtonBar"));
    ButtonBar->SetButtonTop(2);
    // The buttons in groups, a separator between two groups.
    const std::vector<std::vector<const char *>> groups = {
        {"waOpenFile", "naPasteFile", "naCloseFile"},
        {"naGrab", "naCopy", "caIntervalloShow"},
        {"caFullscreen", "caMute", "caInsertTextOn", "caFlipVertical", "caFlipHorizontal"},
        {"naShowExtraireFrame", "naShowSaveImagesFrame", "naShowDVIncrustFrame", "naShowIncrustFrame"},
        {"caHelp", "caScript", "caOptions", "caAbout", "naQuit"}};
    for (const auto &group : groups) {
        if (&group != &groups.front())
            ButtonBar->AddSeparator(8);
        for (const char *name : group)
            ButtonBar->AddButton(FindMainAction(name));
    }
}

// The bar spans the window; its four separators share what the buttons leave.
void TShowForm::LayoutButtonBar()
{
    const int width = centralWidget()->width();
    for (TKSSeparator *separator : ButtonBar->findChildren<TKSSeparator *>())
        separator->resize(std::max(0, (width - 580) / 4), separator->height());
    ButtonBar->setGeometry(layout_.buttonBar);
}

bool TShowForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        LayoutPanels();
    else if ((watched == panelImage || watched == ImageLab) && IsLeftClick(event))
        OpenSaveFolder();
    else if ((watched == PanelTitre || watched == EnCoursLab) && IsLeftClick(event) &&
             !Session().VideoPath().isEmpty())
        DesktopShell::RevealInFileManager(Session().VideoPath());
    else if (watched == videoPanel && IsLeft(event, QEvent::MouseButtonPress) && a_.caSliders->Checked())
        sliders_->PlaceAnchor(static_cast<QMouseEvent *>(event)->position().toPoint(),
                              vidman->WindowRect().ToQRect());
    else if (watched == videoPanel && IsLeft(event, QEvent::MouseButtonPress))
        ClickOnVideo();
    return QMainWindow::eventFilter(watched, event);
}

void TShowForm::CreatePanels()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);
    client->installEventFilter(this);
    CreateButtonBar(client);
    CreateTitleAndInformationBars(client);
    SaveImagesFrame = new TDossiersFrame(ActionList(L::gpal), client);
    SaveImagesFrame->hide();
    ExtraireFrame = new TExtraireFrame(client);
    ExtraireFrame->hide();
    IncrusterFrame = new TIncrusterFrame(ActionList(L::gpal), ActionList(L::vidman), client);
    IncrusterFrame->hide();
    DVIncrustFrame = new TDVIncrustFrame(ActionList(L::gpal), client);
    DVIncrustFrame->hide();
    videoPanel = new QWidget(client);
    videoPanel->setObjectName(QStringLiteral("videoPanel"));
    videoPanel->installEventFilter(this);
    videoPanel->setFocusPolicy(Qt::StrongFocus); // the window starts with the focus on the video
    NavigationStrip = new TNavigationStrip(ActionList(L::NavMan), client);
    PositionEdit = NavigationStrip->PositionEdit;
    PositionSlider = NavigationStrip->PositionSlider;
    DureeLab = NavigationStrip->DureeLab;
    NavigationStrip->hide(); // until a video is open
    separator_ = NewLine(client, QFrame::VLine);
    topLine_ = NewLine(client, QFrame::HLine);
    panelImage = new QFrame(client);
    panelImage->setObjectName(QStringLiteral("panelImage"));
    panelImage->installEventFilter(this);
    ImageLab = new QLabel(panelImage);
    ImageLab->setObjectName(QStringLiteral("ImageLab"));
    ImageLab->setCursor(Qt::PointingHandCursor);
    ImageLab->installEventFilter(this);
    ImageLab->hide(); // until a video is open
    sidePanels_ = {{SaveImagesFrame, a_.naShowSaveImagesFrame},
                   {ExtraireFrame, a_.naShowExtraireFrame},
                   {IncrusterFrame, a_.naShowIncrustFrame},
                   {DVIncrustFrame, a_.naShowDVIncrustFrame}};
    for (const SidePanel &panel : sidePanels_)
        panel.command->setCheckable(true);
    connect(ExtraireFrame, &TExtraireFrame::SnapNameClicked, this, [this] { Session().SaveSnapshot(); });
    connect(ExtraireFrame, &TExtraireFrame::ThumbnailClicked, this, &TShowForm::ReturnToSnapshotPosition);
}

// The title bar names the video on show; a click on it shows the file in the file manager. The
// information bar, hidden until a video opens, tells the video's format and decoder on the left
// and the sound's on the right.
void TShowForm::CreateTitleAndInformationBars(QWidget *client)
{
    PanelTitre = new QFrame(client);
    PanelTitre->setFrameShape(QFrame::StyledPanel);
    PanelTitre->setCursor(Qt::PointingHandCursor);
    PanelTitre->installEventFilter(this);
    EnCoursLab = new QLabel(PanelTitre);
    EnCoursLab->setObjectName(QStringLiteral("EnCoursLab"));
    QFont bold = EnCoursLab->font();
    bold.setBold(true);
    EnCoursLab->setFont(bold);
    EnCoursLab->installEventFilter(this);
    SideFiles = new TSideFileIndicators(PanelTitre, [this] {
        if (!Session().VideoPath().isEmpty())
            DesktopShell::RevealInFileManager(Session().VideoPath());
    });
    PanelHaut = new QFrame(client);
    PanelHaut->setObjectName(QStringLiteral("PanelHaut"));
    labFormatVideo = NewInformationLabel(PanelHaut, Qt::AlignLeft);
    labDecoderVideo = NewInformationLabel(PanelHaut, Qt::AlignLeft);
    labFormatAudio = NewInformationLabel(PanelHaut, Qt::AlignRight);
    labDecoderAudio = NewInformationLabel(PanelHaut, Qt::AlignRight);
    PanelHaut->hide();
}

void TShowForm::ShowTitle(const QString &text, const QColor &color)
{
    EnCoursLab->setText(text);
    SetTextColor(EnCoursLab, color);
}

void TShowForm::LayoutInformationBar()
{
    const int half = PanelHaut->width() / 2;
    labFormatVideo->setGeometry(2, 0, half - 4, InformationLineHeight);
    labDecoderVideo->setGeometry(2, InformationLineHeight, half - 4, InformationLineHeight);
    labFormatAudio->setGeometry(half - 2, 0, half - 4, InformationLineHeight);
    labDecoderAudio->setGeometry(half - 2, InformationLineHeight, half - 4, InformationLineHeight);
}

// Places every part for the client area's size and the side of the panels; the video manager
// then fits the picture into the video panel.
void TShowForm::LayoutPanels()
{
    const QSize client = centralWidget()->size();
    const auto side = a_.caBasculerVue->Checked() ? TMainWindowLayout::Side::PanelsRight
                                                  : TMainWindowLayout::Side::PanelsLeft;
    const auto sliders =
        a_.caSliders->Checked() ? TMainWindowLayout::Sliders::Shown : TMainWindowLayout::Sliders::Hidden;
    const int stripWidth =
        std::max(TNavigationStrip::MinimumWidth, client.width() - TMainWindowLayout::VideoWidthMargin);
    layout_ = TMainWindowLayout::Compute(client, side, sliders, stripWidth);
    a_.iaLeftFrame->SetPlainValue(layout_.leftFrame);
    LayoutButtonBar();
    for (const SidePanel &panel : sidePanels_)
        panel.frame->setGeometry(layout_.sidePanel);
    PanelTitre->setGeometry(layout_.titleBar);
    EnCoursLab->setGeometry(PanelTitre->rect().adjusted(8, 0, -8, 0));
    SideFiles->Place(PanelTitre->width());
    PanelHaut->setGeometry(layout_.informationBar);
    LayoutInformationBar();
    videoPanel->setGeometry(layout_.video);
    PlaceInlaySliders();
    NavigationStrip->setGeometry(layout_.navigationStrip);
    if (intervalloframe)
        intervalloframe->setGeometry(layout_.navigationStrip);
    panelImage->setGeometry(layout_.bottomBar);
    ImageLab->setGeometry(panelImage->rect().adjusted(4, 0, -4, 0));
    separator_->setGeometry(layout_.separator);
    topLine_->setGeometry(layout_.topLine);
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
    a_.caBasculerVue = FindAction<TCheckAction>(main, "caBasculerVue");
    a_.caSliders = FindAction<TCheckAction>(main, "caSliders");
    a_.caFullscreen = FindAction<TCheckAction>(ActionList(L::vidman), "caFullscreen");
    a_.caPlay = FindAction<TCheckAction>(ActionList(L::NavMan), "caPlay");
}

void TShowForm::HookGrabActions()
{
    a_.naShowExtraireFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(ThumbnailPanel); };
    a_.naShowSaveImagesFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(ImageSettingsPanel); };
    a_.naShowIncrustFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(InlayPanel); };
    a_.naShowDVIncrustFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(DVPanel); };
    a_.iaPanneauActif->InternalApply = [this](int panel) { ShowPanel(panel); };
}

// The side panel `panel` comes to the front and its command is checked; the others and the
// application pages sharing the area are put away.
void TShowForm::ShowPanel(int panel)
{
    am->CloseSettingsAndAbout(); // the pages share the panels' area
    for (int number = 1; number <= int(sidePanels_.size()); ++number) {
        const SidePanel &side = sidePanels_[size_t(number - 1)];
        side.frame->setVisible(panel == number);
        side.command->setChecked(panel == number);
        if (panel == number)
            side.frame->raise();
    }
}

// The window's side of the video the session follows (an empty path: none).
void TShowForm::FollowVideo(const QString &path, bool hasVideo, const QSize &pictureSize)
{
    ImageLab->setVisible(hasVideo);
    if (path.isEmpty())
        ExtraireFrame->Clear();
    else
        ExtraireFrame->SetPictureSize(pictureSize);
    ShowIntervalloStrip();
}

void TShowForm::ShowNextImageName(const QString &path)
{
    ImageLab->setText(path);
    SetTextColor(ImageLab, QFileInfo::exists(path) ? ExistingNameColor : NewNameColor);
}

void TShowForm::ClickOnVideo()
{
    if (!Session().HasVideoStream() || a_.caSliders->Checked())
        return;
    if (a_.baSauverQuandClic->Value())
        a_.naGrab->Apply();
    else
        a_.naCopy->Apply();
}

void TShowForm::ReturnToSnapshotPosition()
{
    const QString position = ExtraireFrame->SnapLab->text();
    if (!position.isEmpty())
        a_.waStrPosition->SetValue(position);
}

void TShowForm::OpenSaveFolder()
{
    const ImageName::SaveFolderView view = ImageName::FindSaveFolderView(
        Session().NextImagePath(),
        FindAction<TWidestringAction>(ActionList(L::gpal), "waDossierSave")->Value(), Session().ImageRoot());
    if (view.kind == ImageName::SaveFolderView::SelectFile)
        DesktopShell::RevealInFileManager(view.path);
    else if (view.kind == ImageName::SaveFolderView::OpenFolder)
        DesktopShell::OpenAddress(QUrl::fromLocalFile(view.path).toString());
}

// --- Window commands, menus and keys ----------------------------------------------------------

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

// --- The video on show -------------------------------------------------------------------------

// The managers' reports go to the window's bars and strip; the video shows in the video panel.
void TShowForm::CreateManagers()
{
    vidman->SetWindow(videoPanel);
    new TPositionControls(*PositionEdit, *PositionSlider, *NavMan, this);
    NavMan->PositionTyping = true;
    NavMan->OnDuration = [this](const QString &text) { DureeLab->setText(text); };
    vidman->OnNotifyVideoFormat = [this](const QString &text) {
        labFormatVideo->setText(text);
        labFormatVideo->setToolTip(text);
    };
    vidman->OnNotifyVideoDecoder = [this](const QString &text) { labDecoderVideo->setText(text); };
    audman->OnNotifyAudioFormat = [this](const QString &text) { labFormatAudio->setText(text); };
    audman->OnNotifyAudioDecoder = [this](const QString &text) { labDecoderAudio->setText(text); };
    CreateSoundControls();
    ficman->SetDragControl(videoPanel); // files dropped on the video open; the video drags out
}

// The widgets follow what the session does.
void TShowForm::FollowSession()
{
    const TSession *session = &Session();
    connect(session, &TSession::Opening, this, &TShowForm::ShowOpening);
    connect(session, &TSession::Opened, this,
            [this](const QString &path, bool, bool hasAudio) { ShowOpened(path, hasAudio); });
    connect(session, &TSession::OpenFailed, this, &TShowForm::ShowOpenFailure);
    connect(session, &TSession::Failed, this,
            [](const QString &text) { DialogService::Current().Inform(ProgramIdentity::Title(), text); });
    connect(session, &TSession::Closed, this, &TShowForm::ShowClosed);
    connect(session, &TSession::VideoChanged, this, &TShowForm::FollowVideo);
    connect(session, &TSession::NextImageNameChanged, this, &TShowForm::ShowNextImageName);
    connect(session, &TSession::Captured, this,
            [this](const QImage &snapshot, const QString &position, const QString &fileName) {
                ExtraireFrame->ShowSnapshot(snapshot, position, fileName);
                a_.iaPanneauActif->SetValue(ThumbnailPanel);
            });
    connect(session, &TSession::SnapshotWritten, this, [this] { ExtraireFrame->MarkSaved(true); });
    // A grab shows its thumbnail, even when it fails.
    connect(session, &TSession::Grabbing, this, [this] {
        if (a_.iaPanneauActif->Value() != ThumbnailPanel)
            a_.naShowExtraireFrame->Apply();
    });
    connect(session, &TSession::Grabbed, this, [this] { ExtraireFrame->SetEmptyOutlineVisible(false); });
}

// The volume needle of the navigation strip (the strip's layout places it).
void TShowForm::CreateSoundControls()
{
    VolumeGauge = new TTextGauge(NavigationStrip);
    VolumeGauge->setObjectName(QStringLiteral("gaugeVolume"));
    VolumeGauge->SetBorderStyle(bsNone);
    VolumeGauge->SetForeColor(palette().color(QPalette::Dark));
    VolumeGauge->SetGaugeKind(gkNeedle);
    VolumeGauge->SetMaxValue(TAudioMan::MaxVolume);
    VolumeGauge->SetAlertValue(11000);
    VolumeGauge->SetTextKind(tkPercentDone);
    VolumeGauge->SetCaption(QStringLiteral("%d"));
    VolumeGauge->resize(48, 20);
    VolumeGauge->setToolTip(
        QStringLiteral("Volume of the sound channels.\nType + or - at the numeric keyboard to change it."));
    audman->OnVolume = [this](int volume) { VolumeGauge->SetProgress(volume); };
    VolumeGauge->SetProgress(audman->GetVolume());
    NavigationStrip->SetVolumeGauge(VolumeGauge);
    SetVolumeControlsEnabled(false);
}

void TShowForm::SetVolumeControlsEnabled(bool enabled)
{
    VolumeGauge->setVisible(enabled);
    for (const char *command : {"caMute", "naIncVolume", "naDecVolume"})
        FindAction<TCustomAbstractAction>(ActionList(L::audman), command)->setEnabled(enabled);
}

void TShowForm::ShowMediaControls(bool shown)
{
    PanelHaut->setVisible(shown);
    NavigationStrip->setVisible(shown);
}

// The file manager opens through the session; the window shows what happens.
bool TShowForm::ficmanOpenFile(const QString &path)
{
    return bool(Session().Open(path));
}

void TShowForm::ficmanCloseFile(const QString &)
{
    Session().Close();
}

void TShowForm::ShowOpening(const QString &path)
{
    am->CloseSettingsAndAbout();
    ShowTitle(QStringLiteral("Loading ") + QFileInfo(path).fileName(), LoadingTitleColor);
}

void TShowForm::ShowOpened(const QString &path, bool hasAudio)
{
    ShowMediaControls(true);
    SetVolumeControlsEnabled(hasAudio);
    ShowTitle(QFileInfo(path).fileName(), TitleColor);
    SideFiles->Update(path);
}

// A file that can be neither shown nor heard says why, on the title and in the video panel.
void TShowForm::ShowOpenFailure(const QString &path, const QString &reason)
{
    ShowTitle(QStringLiteral("Cannot open ") + QFileInfo(path).fileName(), FailedTitleColor);
    SideFiles->Update(QString());
    ShowMediaControls(false);
    vidman->ShowMessage(
        QStringLiteral("<color red>Cannot open: %1</color><br center>").arg(reason.toHtmlEscaped()));
}

void TShowForm::ShowClosed()
{
    ShowTitle(QString(), TitleColor);
    SideFiles->Update(QString());
    ShowMediaControls(false);
    SetVolumeControlsEnabled(false);
}

// --- Inlay -------------------------------------------------------------------------------------

void TShowForm::CreateInlay()
{
    connect(&Inlay(), &TInlayComposer::PanelDateChanged, DVIncrustFrame, &TDVIncrustFrame::ShowPanelDate);
    sliders_ = new TInlaySliders(ActionList(L::vidman), centralWidget());
    a_.caSliders->InternalTrueApply = [this] { ShowInlaySliders(true); };
    a_.caSliders->InternalFalseApply = [this] { ShowInlaySliders(false); };
}

// The sliders take the navigation strip's turn and switch the inlay on.
void TShowForm::ShowInlaySliders(bool shown)
{
    sliders_->SetVisible(shown);
    NavigationStrip->setVisible(!shown && !Session().VideoPath().isEmpty());
    if (shown)
        FindAction<TCheckAction>(ActionList(L::vidman), "caInsertTextOn")->SetChecked(true);
    ShowIntervalloStrip();
    LayoutPanels();
}

void TShowForm::PlaceInlaySliders()
{
    if (!sliders_ || !a_.caSliders->Checked())
        return;
    sliders_->Place(vidman->WindowRect().ToQRect().translated(videoPanel->pos()));
}

// --- Intervalometer ----------------------------------------------------------------------------

void TShowForm::CreateIntervallometer()
{
    intervalloframe = new Tintervalloframe(
        Intervallometer(),
        {a_.iaIntervalloDelai, a_.iaIntervalloUnit, a_.naIntervalloStart, a_.naIntervalloBreak},
        centralWidget());
    intervalloframe->setGeometry(layout_.navigationStrip);
    intervalloframe->hide();
    for (TIntegerAction *setting : {a_.iaIntervalloDelai, a_.iaIntervalloUnit})
        ChainHandler(setting->InternalApply, [this](int) { intervalloframe->ShowSettings(); });
    a_.caIntervalloShow->InternalTrueApply = [this] {
        ShowIntervalloStrip();
        Intervallometer().ComputeSchedule();
    };
    a_.caIntervalloShow->InternalFalseApply = [this] { ShowIntervalloStrip(); };
}

// The strip takes the navigation strip's place while asked for, with a video open and the inlay
// sliders hidden.
void TShowForm::ShowIntervalloStrip()
{
    if (!intervalloframe)
        return;
    const bool shown =
        a_.caIntervalloShow->Checked() && !a_.caSliders->Checked() && Session().HasVideoStream();
    intervalloframe->setVisible(shown);
    if (shown)
        intervalloframe->raise();
}
