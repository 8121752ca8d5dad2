#include "ShowForm.h"

#include "framework/FindAction.h"
#include "grab/AbortFlag.h"
#include "grab/DVIncrustFrame.h"
#include "grab/DossiersFrame.h"
#include "grab/ExtraireFrame.h"
#include "grab/GrabLog.h"
#include "grab/GrabSource.h"
#include "grab/ImageName.h"
#include "grab/IncrusterFrame.h"
#include "grab/InlayComposer.h"
#include "grab/InlaySliders.h"
#include "grab/IntervalloFrame.h"
#include "grab/Intervallometer.h"
#include "grab/KeypadShortcuts.h"
#include "grab/MainActionTexts.h"
#include "grab/MainMenus.h"
#include "grab/NavigationStrip.h"
#include "grab/PositionControls.h"
#include "grab/PrivateFilters.h"
#include "grab/SceneFile.h"
#include "grab/SceneNavigation.h"
#include "grab/ScriptForm.h"
#include "grab/SideFileIndicators.h"
#include "grab/SnapshotScaler.h"
#include "grab/SnapshotWriter.h"
#include "grab/TextGauge.h"
#include "grab/TypingShortcutGuard.h"
#include "grab/VideoGrabSource.h"

#include "files/FichierMan.h"
#include "framework/AboutFrame.h"
#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/HelpForm.h"
#include "framework/IntegerAction.h"
#include "framework/KSAppliMan.h"
#include "framework/KSBar.h"
#include "framework/KSScript.h"
#include "framework/KSSeparator.h"
#include "framework/NopeAction.h"
#include "framework/OptionsFrame.h"
#include "framework/ProgramIdentity.h"
#include "framework/SharedImages.h"
#include "framework/WidestringAction.h"
#include "media/AudioSource.h"
#include "media/DecoderLinks.h"
#include "media/NavMan.h"
#include "media/PositionText.h"
#include "media/VideoSource.h"
#include "output/AudioMan.h"
#include "output/Plaque.h"
#include "output/VideoMan.h"
#include "platform/core/MessageWindow.h"
#include "platform/shell/DesktopShell.h"
#include "platform/shell/DialogService.h"

#include <QClipboard>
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
#include <QSlider>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <climits>

using L = ActionCatalogue::List;

namespace
{

constexpr int InformationLineHeight = 14; // two lines: formats above, decoders below
// The active-panel values of the image settings and of the thumbnail.
constexpr int ImageSettingsPanel = 1;
constexpr int ThumbnailPanel = 2;
constexpr int InlayPanel = 3;
constexpr int DVPanel = 4;
// Sound alone has no pictures: its positions count hundredths of a second, shown ten times a second.
constexpr int64_t SoundAloneStep = 100'000;
constexpr int SoundPositionIntervalMs = 100;

const QColor ExistingNameColor(0, 128, 0);
const QColor NewNameColor(128, 0, 0);
const QColor LoadingTitleColor(128, 128, 128);
const QColor TitleColor(0, 0, 128);
const QColor FailedTitleColor(160, 0, 0);

enum OverwriteAnswer { Yes, No, Cancel, YesToAll };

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
    : gp(QStringLiteral("Kestrin"), programFolder, registry), switch_(this)
{
    setWindowTitle(QStringLiteral("%1 by %2").arg(ProgramIdentity::Title(), ProgramIdentity::Maker()));
    setMinimumSize(TMainWindowLayout::MinimumWidth, TMainWindowLayout::MinimumHeight);
    resize(960, 640);
    gp.version = ProgramIdentity::Title() + QStringLiteral(" by ") + ProgramIdentity::Maker();
    gp.OnLoadPrefs = [this](TTessalyPreferences &store) { LoadPreferences(store); };
    gp.OnSavePrefs = [this](TTessalyPreferences &store) { SavePreferences(store); };
    switch_.MainWindow = this;
    CreateLists();
    LinkActions();
    CreatePanels();
    CreatePages();
    HookNamingActions();
    HookSettingCommands();
    HookGrabActions();
    HookWindowActions();
    HookSingleInstance();
    CreateManagers();
    CreatePrivateFilters(programFolder, registry ? *registry : RegistryStore::User());
    CreateInlay();
    CreateScenes();
    CreateIntervallometer();
    CreateMenusAndKeys();
    CreateScriptWindow();
}

TShowForm::~TShowForm()
{
    delete ScriptForm; // a window of its own, which uses the lists
    // The graph goes before the sources the factory owns and the renderer the video manager owns.
    SetGrabSource(nullptr);
    ReleaseMedia();
    vidman->SetGraph(nullptr);
    NavMan->GraphBuilder->Clear();
}

void TShowForm::CreateLists()
{
    // Hook order of the switch: the main window's lists; the script window's take no switches.
    const L order[] = {L::am,     L::gpal,   L::vidman,    L::audman,
                       L::NavMan, L::ficman, L::al_script, L::ficman_script};
    for (L which : order) {
        TCustomKSActionList *list = nullptr;
        if (which == L::am) {
            list = am = new TKSAppliMan(this);
            am->Loaded();
        } else if (which == L::NavMan) {
            list = NavMan = new TNavMan(this);
            NavMan->Loaded();
        } else if (which == L::vidman) {
            list = vidman = new TVideoMan(this);
            vidman->Loaded();
        } else if (which == L::audman) {
            list = audman = new TAudioMan(this);
            audman->Loaded();
        } else if (which == L::ficman || which == L::ficman_script) {
            auto *files = new TFichierMan(which, this);
            files->Loaded();
            (which == L::ficman ? ficman : ficman_script) = files;
            list = files;
        } else {
            list = new TKSActionList(this);
            ActionCatalogue::CreateActions(*list, which);
        }
        list->setObjectName(ActionCatalogue::ListName(which));
        if (which != L::al_script && which != L::ficman_script)
            list->SetSwitch(&switch_);
        lists_[which] = list;
    }
}

void TShowForm::InKey(TTessalyPreferences &store, const QString &key, std::initializer_list<L> lists,
                      bool load, const std::function<void()> &below)
{
    // Without a key (no store yet) the lists still load: every setting takes its default.
    const bool opened = store.OpenKey(key);
    for (L which : lists) {
        if (load)
            lists_.at(which)->LoadFromPrefs(store);
        else
            lists_.at(which)->SaveToPrefs(store);
    }
    if (opened) {
        if (below)
            below();
        store.CloseKey();
    }
}

// The decoders chosen for each kind of stream are kept in a key of their own below the window's.
void TShowForm::InDecoderKeys(TTessalyPreferences &store, bool load)
{
    const std::pair<QString, TDecoderLinks &> keys[] = {
        {QStringLiteral("VideoDecoders"), VideoDecoderLinks()},
        {QStringLiteral("AudioDecoders"), AudioDecoderLinks()}};
    for (const auto &[key, links] : keys) {
        if (!store.OpenKey(key))
            continue;
        if (load)
            links.LoadLinks(store.Backend());
        else
            links.SaveLinks(store.Backend());
        store.CloseKey();
    }
}

void TShowForm::LoadPreferences(TTessalyPreferences &store)
{
    InKey(store, QStringLiteral("ScriptForm"), {L::al_script, L::ficman_script}, true);
    InKey(store, QStringLiteral("ShowForm"), {L::am, L::vidman, L::audman, L::NavMan, L::gpal, L::ficman},
          true, [&] { InDecoderKeys(store, true); });
}

void TShowForm::SavePreferences(TTessalyPreferences &store)
{
    InKey(store, QStringLiteral("ShowForm"), {L::ficman, L::gpal, L::NavMan, L::audman, L::vidman, L::am},
          false, [&] { InDecoderKeys(store, false); });
    InKey(store, QStringLiteral("ScriptForm"), {L::ficman_script, L::al_script}, false);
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
    if (gp.SaveAtClosing()) {
        privateFilters_->AtClosing(
            FindAction<TBooleanAction>(ActionList(L::gpal), "baUsePrivateFilters")->Value());
        event->accept();
    } else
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
    const auto *openFile = FindAction<TCustomAbstractAction>(ActionList(L::ficman), "waOpenFile");
    ficman->ReopenOnApply = !switch_.Mentions(openFile);
    gp.LoadAtStart();
    ficman->ReopenOnApply = true;
    if (!StartScript.isEmpty() && !ficman_script->OpenName(StartScript))
        qCWarning(lcGrab) << "Cannot open the script" << StartScript;
    switch_.WindowShown();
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
    a_.naAbort->Apply();
    if (a_.caFullscreen->Checked())
        a_.caFullscreen->SetChecked(false);
    QCoreApplication::processEvents();
    a_.caPlay->SetPlainChecked(false);
    NavMan->Stop();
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
    for (const auto &[which, list] : lists_)
        am->Images().AssignImages(*list);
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
    else if ((watched == PanelTitre || watched == EnCoursLab) && IsLeftClick(event) && !videoPath_.isEmpty())
        DesktopShell::RevealInFileManager(videoPath_);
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
    connect(ExtraireFrame, &TExtraireFrame::SnapNameClicked, this, &TShowForm::SaveSnapshotConfirmed);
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
        if (!videoPath_.isEmpty())
            DesktopShell::RevealInFileManager(videoPath_);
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
    a_.waDossierSave = FindAction<TWidestringAction>(main, "waDossierSave");
    a_.waDefaultRacine = FindAction<TWidestringAction>(main, "waDefaultRacine");
    a_.waStrPosition = FindAction<TWidestringAction>(ActionList(L::NavMan), "waStrPosition");
    a_.iaNomFichierImage = FindAction<TIntegerAction>(main, "iaNomFichierImage");
    a_.iaRacineLength = FindAction<TIntegerAction>(main, "iaRacineLength");
    a_.iaImageAjouter = FindAction<TIntegerAction>(main, "iaImageAjouter");
    a_.iaDigits = FindAction<TIntegerAction>(main, "iaDigits");
    a_.iaNextNum = FindAction<TIntegerAction>(main, "iaNextNum");
    a_.iaImageExtension = FindAction<TIntegerAction>(main, "iaImageExtension");
    a_.iaJpegCompressionQuality = FindAction<TIntegerAction>(main, "iaJpegCompressionQuality");
    a_.iaForcerAspectRatio = FindAction<TIntegerAction>(main, "iaForcerAspectRatio");
    a_.iaPanneauActif = FindAction<TIntegerAction>(main, "iaPanneauActif");
    a_.iaLeftFrame = FindAction<TIntegerAction>(main, "iaLeftFrame");
    a_.baLimiterLongueur = FindAction<TBooleanAction>(main, "baLimiterLongueur");
    a_.baConfirmerImage = FindAction<TBooleanAction>(main, "baConfirmerImage");
    a_.baRAZWhenOpenFile = FindAction<TBooleanAction>(main, "baRAZWhenOpenFile");
    a_.baImageDeinterlacer = FindAction<TBooleanAction>(main, "baImageDeinterlacer");
    a_.baSauverQuandClic = FindAction<TBooleanAction>(main, "baSauverQuandClic");
    a_.naGrab = FindAction<TNopeAction>(main, "naGrab");
    a_.naCopy = FindAction<TNopeAction>(main, "naCopy");
    a_.naShowExtraireFrame = FindAction<TNopeAction>(main, "naShowExtraireFrame");
    a_.naShowSaveImagesFrame = FindAction<TNopeAction>(main, "naShowSaveImagesFrame");
    a_.naShowIncrustFrame = FindAction<TNopeAction>(main, "naShowIncrustFrame");
    a_.naShowDVIncrustFrame = FindAction<TNopeAction>(main, "naShowDVIncrustFrame");
    a_.naAjouterTimeStamp = FindAction<TNopeAction>(main, "naAjouterTimeStamp");
    a_.naAjouterNumero = FindAction<TNopeAction>(main, "naAjouterNumero");
    a_.naJpegExtension = FindAction<TNopeAction>(main, "naJpegExtension");
    a_.naBmpExtension = FindAction<TNopeAction>(main, "naBmpExtension");
    a_.naForcerNormal = FindAction<TNopeAction>(main, "naForcerNormal");
    a_.naForcer4x3 = FindAction<TNopeAction>(main, "naForcer4x3");
    a_.naForcer16x9 = FindAction<TNopeAction>(main, "naForcer16x9");
    a_.naForcerNative = FindAction<TNopeAction>(main, "naForcerNative");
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

void TShowForm::HookNamingActions()
{
    a_.waDossierSave->InternalDefault = [](QString &folder) {
        folder = ImageName::DefaultPicturesFolder();
        return true;
    };
    auto rebuild = [this] { RebuildNextImageName(); };
    auto renumber = [this] {
        emit NumberTextChanged(NumberText());
        RebuildNextImageName();
    };
    for (TWidestringAction *text : {a_.waDossierSave, a_.waDefaultRacine})
        text->InternalApply = [rebuild](const QString &) { rebuild(); };
    for (TIntegerAction *number :
         {a_.iaNomFichierImage, a_.iaRacineLength, a_.iaImageAjouter, a_.iaImageExtension})
        number->InternalApply = [rebuild](int) { rebuild(); };
    a_.baLimiterLongueur->InternalApply = [rebuild](bool) { rebuild(); };
    for (TIntegerAction *number : {a_.iaDigits, a_.iaNextNum})
        number->InternalApply = [renumber](int) { renumber(); };
}

void TShowForm::HookSettingCommands()
{
    // Commands that only set an integer setting; they carry no state of their own.
    const struct {
        TNopeAction *command;
        TIntegerAction *setting;
        int value;
    } setters[] = {
        {a_.naAjouterTimeStamp, a_.iaImageAjouter, 0},  {a_.naAjouterNumero, a_.iaImageAjouter, 1},
        {a_.naBmpExtension, a_.iaImageExtension, 0},    {a_.naJpegExtension, a_.iaImageExtension, 1},
        {a_.naForcerNormal, a_.iaForcerAspectRatio, 0}, {a_.naForcer4x3, a_.iaForcerAspectRatio, 1},
        {a_.naForcer16x9, a_.iaForcerAspectRatio, 2},   {a_.naForcerNative, a_.iaForcerAspectRatio, 3},
    };
    for (const auto &s : setters)
        s.command->InternalApply = [setting = s.setting, value = s.value] { setting->SetValue(value); };
}

void TShowForm::HookGrabActions()
{
    a_.naGrab->InternalApply = [this] { Grab(); };
    a_.naCopy->InternalApply = [this] { Copy(); };
    a_.naShowExtraireFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(ThumbnailPanel); };
    a_.naShowSaveImagesFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(ImageSettingsPanel); };
    a_.naShowIncrustFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(InlayPanel); };
    a_.naShowDVIncrustFrame->InternalApply = [this] { a_.iaPanneauActif->SetValue(DVPanel); };
    a_.iaPanneauActif->InternalApply = [this](int panel) { ShowPanel(panel); };
    a_.iaForcerAspectRatio->InternalApply = [this](int mode) {
        if (source_)
            source_->SetForcedAspect(mode);
    };
    // Nothing to grab until a video is open.
    a_.naGrab->setEnabled(false);
    a_.naCopy->setEnabled(false);
}

void TShowForm::SetGrabSource(TGrabSource *source)
{
    source_ = source;
    if (source_)
        source_->SetForcedAspect(a_.iaForcerAspectRatio->Value());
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

void TShowForm::SetGrabCommandsEnabled(bool enabled)
{
    if (!enabled && a_.caSliders->Checked())
        a_.caSliders->SetChecked(false);
    for (QAction *command : std::initializer_list<QAction *>{a_.naGrab, a_.naCopy, a_.caIntervalloShow,
                                                             a_.caSliders, a_.naIntervalloStart})
        command->setEnabled(enabled);
    if (enabled)
        a_.caFullscreen->setEnabled(true);
}

void TShowForm::VideoOpened(const QString &path, bool hasVideoStream, const QSize &pictureSize)
{
    videoPath_ = path;
    videoStream_ = hasVideoStream;
    SetGrabCommandsEnabled(hasVideoStream);
    ImageLab->setVisible(hasVideoStream);
    RebuildNextImageName();
    // A frame of the previous video must not be saved under this one's name.
    capturedFrame_ = QImage();
    snapshot_ = QImage(pictureSize, QImage::Format_RGB888);
    snapshot_.fill(Qt::black);
    snapshotSaved_ = false;
    ExtraireFrame->SetPictureSize(pictureSize);
    if (a_.baRAZWhenOpenFile->Value())
        a_.iaNextNum->SetValue(1);
    ShowIntervalloStrip();
    intervallometer_->ComputeSchedule();
}

void TShowForm::VideoClosed()
{
    videoPath_.clear();
    videoStream_ = false;
    SetGrabCommandsEnabled(false);
    ImageLab->hide();
    capturedFrame_ = QImage();
    ExtraireFrame->Clear();
    ShowIntervalloStrip();
}

QString TShowForm::NumberText() const
{
    return ImageName::NumberText(a_.iaNextNum->Value(), a_.iaDigits->Value());
}

void TShowForm::RebuildNextImageName()
{
    RebuildNextImageNameAt(source_ ? source_->CurrentTime() : 0);
}

void TShowForm::RebuildNextImageNameAt(int64_t time)
{
    imageRoot_ = ImageName::Root(a_.iaNomFichierImage->Value(), a_.waDefaultRacine->Value(), videoPath_,
                                 a_.baLimiterLongueur->Value(), a_.iaRacineLength->Value());
    const int ajouter = a_.iaImageAjouter->Value();
    // Any other value keeps the last path whole, extension included.
    if (ajouter == 0 || ajouter == 1)
        nextImagePath_ = ImageName::Compose(
            a_.waDossierSave->Value(), imageRoot_,
            ajouter == 1 ? NumberText()
                         : ImageName::TimeStampText(time, source_ ? source_->FrameDuration() : 0),
            ImageName::IsJpeg(a_.iaImageExtension->Value()));
    ShowNextImageName();
}

void TShowForm::ShowNextImageName()
{
    ImageLab->setText(nextImagePath_);
    SetTextColor(ImageLab, QFileInfo::exists(nextImagePath_) ? ExistingNameColor : NewNameColor);
}

void TShowForm::Capture()
{
    if (source_)
        source_->WaitForFreshFrame();
    // A capture that gets no picture must not leave an older one to be saved under a new name.
    capturedFrame_ = QImage();
    if (!videoStream_ || !source_) {
        RebuildNextImageName();
        return;
    }
    QImage frame;
    RebuildNextImageNameAt(GrabPictureAndTime(frame));
    if (!frame.isNull())
        GrabFrame(frame, source_->DisplayAspect(), source_->PositionText());
}

// While playing, the next picture may come between copying the picture and reading its time:
// the copy is taken again until both belong to one picture.
int64_t TShowForm::GrabPictureAndTime(QImage &frame)
{
    int64_t time = source_->CurrentTime();
    for (int attempt = 0; attempt < 3; ++attempt) {
        source_->GrabCurrentImage(frame);
        const int64_t after = source_->CurrentTime();
        if (after == time)
            break;
        time = after;
    }
    return time;
}

void TShowForm::GrabFrame(const QImage &native, const QSize &displayAspect, const QString &positionText)
{
    capturedFrame_ = a_.baImageDeinterlacer->Value() ? deinterlacer_.Deinterlace(native) : native;
    snapshot_ = SnapshotScaler::Stretch(capturedFrame_, displayAspect);
    snapshotSaved_ = false;
    ExtraireFrame->ShowSnapshot(snapshot_, positionText, QFileInfo(nextImagePath_).fileName());
    a_.iaPanneauActif->SetValue(ThumbnailPanel);
}

void TShowForm::Grab()
{
    GrabStep();
}

// One grab, from the command or from an intervalometer series; false when saving failed.
bool TShowForm::GrabStep()
{
    if (a_.iaPanneauActif->Value() != ThumbnailPanel)
        a_.naShowExtraireFrame->Apply();
    Capture();
    const bool saved = SaveSnapshotConfirmed();
    ExtraireFrame->SetEmptyOutlineVisible(false);
    return saved;
}

void TShowForm::Copy()
{
    Capture();
    if (!capturedFrame_.isNull())
        QGuiApplication::clipboard()->setImage(capturedFrame_);
}

void TShowForm::ClickOnVideo()
{
    if (!videoStream_ || a_.caSliders->Checked())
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

bool TShowForm::ConfirmOverwrite()
{
    DialogService::Question question;
    question.title = QStringLiteral("Warning");
    question.text = QStringLiteral("The file %1 already exists. Do you want to replace it?\n\n"
                                   "Click on \"Yes to All\" to stop being prompted.")
                        .arg(nextImagePath_);
    question.choices = {{Yes, QStringLiteral("Yes")},
                        {No, QStringLiteral("No")},
                        {Cancel, QStringLiteral("Cancel")},
                        {YesToAll, QStringLiteral("Yes to All")}};
    question.defaultChoice = No; // closing the question keeps the file
    question.headlessAnswer = No;
    switch (DialogService::Current().Ask(question)) {
    case Yes:
        return true;
    case YesToAll:
        a_.baConfirmerImage->SetValue(false);
        return true;
    case Cancel:
        AbortFlag = true;
        return false;
    default:
        return false;
    }
}

// Without a captured picture there is nothing to save: the blank thumbnail of a video just
// opened, or a grab that found no picture on show (a video nothing could be decoded from). With
// no video open (a script's grab) there is nothing to tell either.
bool TShowForm::SaveSnapshotConfirmed()
{
    if (capturedFrame_.isNull()) {
        if (videoStream_) {
            qCWarning(lcGrab).noquote() << "No picture to save: none is shown of" << videoPath_;
            DialogService::Current().Inform(ProgramIdentity::Title(), NoPictureText());
        }
        return false;
    }
    if (QFileInfo::exists(nextImagePath_) && a_.baConfirmerImage->Value() && !ConfirmOverwrite())
        return true;
    return WriteSnapshot();
}

QString TShowForm::NoPictureText()
{
    return QStringLiteral("There is no picture to grab: no frame of this video could be shown. "
                          "No image was saved.");
}

bool TShowForm::WriteSnapshot()
{
    const auto format = ImageName::IsJpeg(a_.iaImageExtension->Value()) ? SnapshotWriter::Format::Jpeg
                                                                        : SnapshotWriter::Format::Bmp;
    const SnapshotWriter::Result result =
        SnapshotWriter::Write(snapshot_, nextImagePath_, format, a_.iaJpegCompressionQuality->Value());
    if (!result.ok) {
        qCWarning(lcGrab).noquote() << "Cannot save" << nextImagePath_ << "-" << result.error;
        DialogService::Current().Inform(ProgramIdentity::Title(), result.error);
        return false;
    }
    qCDebug(lcGrab).noquote() << "Saved" << nextImagePath_;
    snapshotSaved_ = true;
    ExtraireFrame->MarkSaved(true);
    AdvanceNumber();
    return true;
}

void TShowForm::AdvanceNumber()
{
    // The largest number stays: the next save then asks before replacing its file.
    const int next = a_.iaNextNum->Value();
    a_.iaNextNum->SetValue(next < INT_MAX ? next + 1 : next);
}

void TShowForm::OpenSaveFolder()
{
    const ImageName::SaveFolderView view =
        ImageName::FindSaveFolderView(nextImagePath_, a_.waDossierSave->Value(), imageRoot_);
    if (view.kind == ImageName::SaveFolderView::SelectFile)
        DesktopShell::RevealInFileManager(view.path);
    else if (view.kind == ImageName::SaveFolderView::OpenFolder)
        DesktopShell::OpenAddress(QUrl::fromLocalFile(view.path).toString());
}

// --- Window commands, menus and keys ----------------------------------------------------------

void TShowForm::HookWindowActions()
{
    GiveMainActionTexts(ActionList(L::gpal));
    a_.caBasculerVue->SetFalseCaption(QStringLiteral("Put the Video to the Left"));
    a_.caBasculerVue->SetTrueCaption(QStringLiteral("Put the Video to the Right"));
    auto relayout = [this] { LayoutPanels(); };
    a_.caBasculerVue->InternalTrueApply = relayout;
    a_.caBasculerVue->InternalFalseApply = relayout;
    a_.naAbort->InternalApply = [this] {
        AbortFlag = true;
        if (ScriptForm)
            ScriptForm->Engine().Stop();
        if (a_.caFullscreen->Checked())
            a_.caFullscreen->SetChecked(false);
    };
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
    singleInstance_.CanOpen = [this] { return !switch_.Executing(); };
    singleInstance_.OnOpen = [this](const QString &file) {
        FindAction<TCustomAbstractAction>(ActionList(L::ficman), "waOpenFile")->SetFromText(file);
        setWindowState(windowState() & ~Qt::WindowMinimized);
        raise();
        activateWindow();
    };
    FindAction<TBooleanAction>(ActionList(L::am), "baOneWindow")->InternalApply = [this](bool on) {
        singleInstance_.Serve(on && TSingleInstance::FilesToOpen(switch_.CommandLine).has_value());
    };
}

HWND TShowForm::Handle() const
{
    return pauseWindow_->Handle();
}

TCustomAbstractAction *TShowForm::FindMainAction(const char *internalId) const
{
    for (L which : MainLists)
        if (auto *action = lists_.at(which)->FindByInternalId(QString::fromLatin1(internalId)))
            return action;
    qFatal("The action %s is missing from the main window's lists", internalId);
}

void TShowForm::AttachShortcuts(QWidget *window)
{
    for (L which : MainLists)
        for (TCustomAbstractAction *action : lists_.at(which)->Actions())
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
    ScriptForm = new TScriptForm(ActionList(L::al_script), *ficman_script);
    am->SetScriptForm(ScriptForm);
    for (L which : {L::am, L::gpal, L::vidman, L::audman, L::NavMan, L::ficman, L::al_script})
        lists_.at(which)->SetPascalScript(&ScriptForm->Engine());
    FindAction<TNopeAction>(ActionList(L::gpal), "naExecuteScript")->InternalApply = [this] {
        ScriptForm->RunEditorScript();
    };
    ScriptForm->BindWindowButtons(FindMainAction("caHelp"), FindMainAction("caScript"),
                                  ProgramIdentity::Title());
    QList<QAction *> shared;
    for (L which : MainLists)
        for (TCustomAbstractAction *action : lists_.at(which)->Actions())
            for (const QKeySequence &keys : action->shortcuts())
                if (!keys.isEmpty() && (keys[0].key() == Qt::Key_F1 || keys[0].key() == Qt::Key_F12))
                    shared.append(action);
    ScriptForm->ShareActions(shared);
    HookScriptSettings();
}

// Keeping the script sets the script file manager's reopen state itself, without a macro line;
// the scripts folder is where that manager's dialogs open.
void TShowForm::HookScriptSettings()
{
    auto *keep = FindAction<TCheckAction>(ActionList(L::gpal), "caConserverScript");
    keep->InternalTrueApply = [this] { ficman_script->ReopenLast = true; };
    keep->InternalFalseApply = [this] { ficman_script->ReopenLast = false; };
    auto *folder = FindAction<TWidestringAction>(ActionList(L::gpal), "waDossierScripts");
    folder->InternalDefault = [](QString &value) {
        value = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (value.isEmpty())
            value = QStringLiteral("/");
        return true;
    };
    folder->InternalApply = [this](const QString &value) {
        FindAction<TWidestringAction>(*ficman_script, "waInitialDir")->SetValue(value);
    };
}

// --- The video on show -------------------------------------------------------------------------

void TShowForm::CreateManagers()
{
    vidman->SetWindow(videoPanel);
    vidman->SetGrapheMan(NavMan);
    MediaFactory.SetGrapheMan(NavMan);
    new TPositionControls(*PositionEdit, *PositionSlider, *NavMan, this);
    NavMan->PositionTyping = true;
    NavMan->OnDuration = [this](const QString &text) { DureeLab->setText(text); };
    // A time-stamped name names the picture on screen.
    NavMan->onTime = [this](int64_t) {
        if (a_.iaImageAjouter->Value() == 0)
            RebuildNextImageName();
    };
    NavMan->OnGraphCompleted = [this] {
        NavMan->CurrentPosition();
        a_.caPlay->SetChecked(false);
    };
    vidman->OnNotifyVideoFormat = [this](const QString &text) {
        labFormatVideo->setText(text);
        labFormatVideo->setToolTip(text);
    };
    vidman->OnNotifyVideoDecoder = [this](const QString &text) { labDecoderVideo->setText(text); };
    audman->SetGrapheMan(NavMan);
    audman->OnNotifyAudioFormat = [this](const QString &text) { labFormatAudio->setText(text); };
    audman->OnNotifyAudioDecoder = [this](const QString &text) { labDecoderAudio->setText(text); };
    CreateSoundControls();
    // The window only opens and closes videos: it makes no new file and saves none.
    ficman->ExistingOnly = true;
    for (const char *command : {"naNewFile", "naSaveFile", "waSaveFileAs"}) {
        auto *action = FindAction<TCustomAbstractAction>(ActionList(L::ficman), command);
        action->setVisible(false);
        action->setEnabled(false);
    }
    ficman->OnOpenFile = [this](const QString &path) { return ficmanOpenFile(path); };
    ficman->OnCloseFile = [this](const QString &path) { ficmanCloseFile(path); };
    ficman->OnTestExtension = &TShowForm::ficmanTestExtension;
    ficman->SetDragControl(videoPanel); // files dropped on the video open; the video drags out
    // A bare path on the command line, as a desktop passes a file, opens it.
    switch_.DefaultAction = FindAction<TCustomAbstractAction>(ActionList(L::ficman), "waOpenFile");
    grabSource_ = std::make_unique<TVideoGrabSource>(*vidman, *NavMan);
    SetGrabSource(grabSource_.get());
}

const QStringList &TShowForm::OpenedExtensions()
{
    static const QStringList extensions = {".avi", ".ivf", ".mpg", ".mpeg", ".m1v", ".mp2", ".mpe",
                                           ".wmv", ".asf", ".mts", ".m2ts", ".ts",  ".vob", ".mkv",
                                           ".mov", ".mp4", ".3g2", ".m4v",  ".m2v", ".dv",  ".dif"};
    return extensions;
}

bool TShowForm::ficmanTestExtension(const QString &lowerext, const QString &)
{
    return OpenedExtensions().contains(lowerext);
}

// The managers let go of the media on show; the graph keeps only what another stream still uses.
void TShowForm::ReleaseMedia()
{
    audman->DisconnectAudio();
    audman->ResetAudioDecoderSearch();
    vidman->DisconnectVideo(false);
    vidman->ResetDecoderSearch();
}

// The volume needle of the navigation strip (the strip's layout places it), and the clock that
// shows the position of sound alone.
void TShowForm::CreateSoundControls()
{
    soundPositionTimer_ = new QTimer(this);
    soundPositionTimer_->setInterval(SoundPositionIntervalMs);
    connect(soundPositionTimer_, &QTimer::timeout, this, [this] {
        NavMan->ShowFrameTime(PositionText(NavMan->CurrentPosition(), NavMan->FrameDuration));
    });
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

// Without pictures the navigation takes the graph's own position.
void TShowForm::FollowSoundAlone(bool on)
{
    if (on) {
        NavMan->FramesNotifier = nullptr;
        NavMan->ReReadLength();
        NavMan->SetFrameDuration(SoundAloneStep);
        soundPositionTimer_->start();
    } else {
        soundPositionTimer_->stop();
    }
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

// Opens the video: its sources from the factory, the sound through the audio manager and the
// picture through the video manager, the navigation at its start, then the grab side renamed for
// it. A file that can be neither shown nor heard says why, on the title and in the video panel;
// the settings stay as they were.
bool TShowForm::ficmanOpenFile(const QString &path)
{
    am->CloseSettingsAndAbout();
    const QString name = QFileInfo(path).fileName();
    try {
        inlay_->VideoClosing();
        // The video on show leaves with its scenes, even when the new one has no scene file.
        scenes_.Clear();
        TSceneFile::Read(TSideFileIndicators::ScenePath(path), scenes_);
        ShowTitle(QStringLiteral("Loading ") + name, LoadingTitleColor);
        const bool playing = a_.caPlay->Checked();
        NavMan->Quiet = true;
        NavMan->Stop();
        QCoreApplication::processEvents();
        ReleaseMedia();
        // Only a regular file: opening a pipe or a device could wait for ever, and a pipe cannot
        // be read twice (probed, then played).
        const QFileInfo file(path);
        TFileDevice *device = file.isFile() ? MediaFactory.GetDevice(path) : nullptr;
        const bool hasAudio = device && device->AudioCount() > 0;
        const bool hasVideo = device && device->VideoCount() > 0;
        const bool audio = hasAudio && audman->ConnectAudio(device->AudioSource(0));
        const bool video = hasVideo && vidman->ConnectVideo(device->VideoSource(0));
        vidman->FramesNotifier().InlayWindow = vidman->Handle();
        inlay_->VideoOpened(path);
        if (!audio && !video) {
            NavMan->Quiet = false;
            ShowOpenFailure(name, !file.exists()             ? QStringLiteral("the file does not exist")
                                  : !file.isFile()           ? QStringLiteral("it is not a regular file")
                                  : !hasVideo && !hasAudio ? QStringLiteral("no video or audio stream found")
                                  : hasVideo ? QStringLiteral("the video stream cannot be decoded")
                                             : QStringLiteral("the sound cannot be decoded"));
            return false;
        }
        qCDebug(lcGrab).noquote() << "Opened" << path << "- video decoder:"
                                  << (video ? vidman->DecoderName() : QStringLiteral("none"))
                                  << "- sound:" << (audio ? "connected" : "none");
        FollowSoundAlone(!video);
        NavMan->RemoveUnconnectedFilters();
        NavMan->SetRange(true, -1, -1);
        if (video)
            NavMan->WaitRendererSettled();
        else
            NavMan->WaitGraphSettled();
        vidman->FramesNotifier().SetActive(video);
        NavMan->Quiet = false;
        ShowMediaControls(true);
        SetVolumeControlsEnabled(audio);
        a_.caPlay->SetPlainChecked(playing);
        if (playing)
            NavMan->Play();
        const TVideoData &data = vidman->VideoData();
        const QSize stored(std::abs(data.Width), std::abs(data.Height));
        VideoOpened(path, video,
                    SnapshotScaler::OutputSize(stored, {vidman->DisplayAspectX(), vidman->DisplayAspectY()}));
        ShowTitle(name, TitleColor);
        SideFiles->Update(path);
        return true;
    } catch (const std::exception &error) {
        NavMan->Quiet = false;
        ShowOpenFailure(name, QString::fromLocal8Bit(error.what()));
        return false;
    }
}

void TShowForm::ShowOpenFailure(const QString &name, const QString &reason)
{
    qCWarning(lcGrab) << "Cannot open" << name << ":" << reason;
    ShowTitle(QStringLiteral("Cannot open ") + name, FailedTitleColor);
    scenes_.Clear();
    SideFiles->Update(QString());
    ShowMediaControls(false);
    VideoClosed();
    vidman->ShowMessage(
        QStringLiteral("<color red>Cannot open: %1</color><br center>").arg(reason.toHtmlEscaped()));
}

void TShowForm::ficmanCloseFile(const QString &)
{
    inlay_->VideoClosing();
    ShowTitle(QString(), TitleColor);
    scenes_.Clear();
    SideFiles->Update(QString());
    a_.caPlay->SetPlainChecked(false);
    NavMan->Stop();
    audman->DisconnectAudio();
    audman->ResetAudioDecoderSearch();
    vidman->DisconnectVideo(true);
    vidman->ResetDecoderSearch();
    vidman->SetGraph(nullptr);
    NavMan->GraphBuilder->Clear();
    ShowMediaControls(false);
    SetVolumeControlsEnabled(false);
    FollowSoundAlone(false);
    VideoClosed();
}

// --- Private decoders --------------------------------------------------------------------------

// Applying the folder installs it and applies the switch again; applying the switch changes the
// decoders of the video on show. The folder's default is the program's own.
void TShowForm::CreatePrivateFilters(const QString &programFolder, RegistryStore &registry)
{
    // A video opened without the file manager (a test's, a script's) is closed by the window.
    privateFilters_ = std::make_unique<TPrivateFilters>(
        TPrivateFilters::Managers{*vidman, *audman, MediaFactory, [this] { return videoPath_; },
                                  [this] {
                                      ficman->CloseCurrent();
                                      if (!videoPath_.isEmpty())
                                          ficmanCloseFile(videoPath_);
                                  },
                                  [this](const QString &path) { return ficman->OpenName(path); }},
        registry);
    auto *folder = FindAction<TWidestringAction>(ActionList(L::gpal), "waPrivateFolder");
    auto *use = FindAction<TBooleanAction>(ActionList(L::gpal), "baUsePrivateFilters");
    folder->SetDefaultValue(programFolder);
    folder->InternalApply = [this, use](const QString &value) {
        privateFilters_->InstallPrivateFolder(value);
        use->Apply();
    };
    use->InternalApply = [this](const bool &on) { privateFilters_->SwitchPrivateFilters(on); };
}

// --- Scenes ------------------------------------------------------------------------------------

// The navigation manager's scene commands do nothing of their own: the window moves to the scenes.
void TShowForm::CreateScenes()
{
    sceneNavigation_ = std::make_unique<TSceneNavigation>(scenes_, *NavMan);
    FindAction<TNopeAction>(ActionList(L::NavMan), "naAvanceTrack")->OnAfterApply = [this] {
        sceneNavigation_->Next();
    };
    FindAction<TNopeAction>(ActionList(L::NavMan), "naReculeTrack")->OnAfterApply = [this] {
        sceneNavigation_->Previous();
    };
}

// --- Inlay -------------------------------------------------------------------------------------

void TShowForm::CreateInlay()
{
    inlay_ = new TInlayComposer(
        ActionList(L::gpal), *vidman, *NavMan, [this] { return NumberText(); }, this);
    connect(this, &TShowForm::NumberTextChanged, inlay_, &TInlayComposer::NumberTextChanged);
    connect(inlay_, &TInlayComposer::PanelDateChanged, DVIncrustFrame, &TDVIncrustFrame::ShowPanelDate);
    sliders_ = new TInlaySliders(ActionList(L::vidman), centralWidget());
    a_.caSliders->InternalTrueApply = [this] { ShowInlaySliders(true); };
    a_.caSliders->InternalFalseApply = [this] { ShowInlaySliders(false); };
}

// The sliders take the navigation strip's turn and switch the inlay on.
void TShowForm::ShowInlaySliders(bool shown)
{
    sliders_->SetVisible(shown);
    NavigationStrip->setVisible(!shown && !videoPath_.isEmpty());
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
    TIntervallometer::Hooks hooks{[this] { return videoStream_ && NavMan->FramesNotifier; },
                                  [this] { return GrabStep(); }};
    intervallometer_ = new TIntervallometer(*NavMan, *audman, *a_.iaIntervalloDelai, *a_.iaIntervalloUnit,
                                            *FindAction<TIntegerAction>(ActionList(L::audman), "iaVolume"),
                                            std::move(hooks), this);
    intervalloframe = new Tintervalloframe(
        *intervallometer_,
        {a_.iaIntervalloDelai, a_.iaIntervalloUnit, a_.naIntervalloStart, a_.naIntervalloBreak},
        centralWidget());
    intervalloframe->setGeometry(layout_.navigationStrip);
    intervalloframe->hide();
    auto settingChanged = [this](int) {
        intervalloframe->ShowSettings();
        intervallometer_->ComputeSchedule();
    };
    a_.iaIntervalloDelai->InternalApply = settingChanged;
    a_.iaIntervalloUnit->InternalApply = settingChanged;
    a_.naIntervalloStart->InternalApply = [this] { intervallometer_->Start(); };
    a_.naIntervalloBreak->InternalApply = [] { AbortFlag = true; };
    a_.caIntervalloShow->InternalTrueApply = [this] {
        ShowIntervalloStrip();
        intervallometer_->ComputeSchedule();
    };
    a_.caIntervalloShow->InternalFalseApply = [this] { ShowIntervalloStrip(); };
}

// The strip takes the navigation strip's place while asked for, with a video open and the inlay
// sliders hidden.
void TShowForm::ShowIntervalloStrip()
{
    if (!intervalloframe)
        return;
    const bool shown = a_.caIntervalloShow->Checked() && !a_.caSliders->Checked() && videoStream_;
    intervalloframe->setVisible(shown);
    if (shown)
        intervalloframe->raise();
}
