#include "ProgramCore.h"

#include "session/AbortFlag.h"
#include "session/ContactSheet.h"
#include "session/FrameSeries.h"
#include "session/ImageName.h"
#include "session/InlayComposer.h"
#include "session/Intervallometer.h"
#include "session/MainActionTexts.h"
#include "session/PrivateFilters.h"
#include "session/ScriptRun.h"
#include "session/Session.h"
#include "session/SessionLog.h"
#include "session/VideoGrabSource.h"

#include "files/FichierMan.h"
#include "framework/BooleanAction.h"
#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/IntegerAction.h"
#include "framework/KSActionList.h"
#include "framework/KSAppliMan.h"
#include "framework/KSScript.h"
#include "framework/NopeAction.h"
#include "framework/ProgramIdentity.h"
#include "framework/WidestringAction.h"
#include "media/DecoderLinks.h"
#include "media/NavMan.h"
#include "output/AudioMan.h"
#include "output/VideoMan.h"
#include "platform/core/Logging.h"
#include "platform/graph/DemuxerExtensions.h"
#include "platform/registry/RegistryStore.h"

#include <QCoreApplication>
#include <QStandardPaths>

using L = ActionCatalogue::List;

TProgramCore::TProgramCore(const QString &programFolder, RegistryStore *registry, QObject *owner)
    : QObject(owner), gp(QStringLiteral("Kestrin"), programFolder, registry), switch_(this)
{
    gp.version = ProgramIdentity::Title() + QStringLiteral(" by ") + ProgramIdentity::Maker();
    gp.OnLoadPrefs = [this](TTessalyPreferences &store) { LoadPreferences(store); };
    gp.OnSavePrefs = [this](TTessalyPreferences &store) { SavePreferences(store); };
    CreateLists();
    GiveMainActionTexts(ActionList(L::gpal));
    HookSettingCommands();
    CreateManagers();
    CreateSession();
    HookFiles();
    CreateScriptEngine();
    CreatePrivateFilters(programFolder, registry ? *registry : RegistryStore::User());
    CreateIntervallometer();
    CreateContactSheet();
}

TProgramCore::~TProgramCore()
{
    // The graph goes before the sources the factory owns and the renderer the video manager owns.
    session_->SetGrabSource(nullptr);
    session_->ReleaseMedia();
    vidman->SetGraph(nullptr);
    NavMan->GraphBuilder->Clear();
}

void TProgramCore::CreateLists()
{
    // Hook order of the switch: the main lists; the script window's take no switches.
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

TCustomAbstractAction *TProgramCore::FindMainAction(const char *internalId) const
{
    for (L which : MainLists)
        if (auto *action = lists_.at(which)->FindByInternalId(QString::fromLatin1(internalId)))
            return action;
    qFatal("The action %s is missing from the main lists", internalId);
}

// Commands that only set an integer setting; they carry no state of their own.
void TProgramCore::HookSettingCommands()
{
    const TCustomKSActionList &main = ActionList(L::gpal);
    const struct {
        const char *command, *setting;
        int value;
    } setters[] = {
        {"naAjouterTimeStamp", "iaImageAjouter", 0},  {"naAjouterNumero", "iaImageAjouter", 1},
        {"naBmpExtension", "iaImageExtension", 0},    {"naJpegExtension", "iaImageExtension", 1},
        {"naPngExtension", "iaImageExtension", ImageName::PngSetting},
        {"naForcerNormal", "iaForcerAspectRatio", 0}, {"naForcer4x3", "iaForcerAspectRatio", 1},
        {"naForcer16x9", "iaForcerAspectRatio", 2},   {"naForcerNative", "iaForcerAspectRatio", 3},
    };
    for (const auto &s : setters)
        FindAction<TNopeAction>(main, s.command)->InternalApply =
            [setting = FindAction<TIntegerAction>(main, s.setting), value = s.value] {
                setting->SetValue(value);
            };
}

void TProgramCore::CreateManagers()
{
    vidman->SetGrapheMan(NavMan);
    audman->SetGrapheMan(NavMan);
    MediaFactory.SetGrapheMan(NavMan);
    NavMan->OnGraphCompleted = [this] {
        NavMan->CurrentPosition();
        FindAction<TCheckAction>(*NavMan, "caPlay")->SetChecked(false);
    };
}

// The session on the video the managers show, with the commands that reach it: grabbing, copying,
// the scenes, and the inlay it burns into the grabs.
void TProgramCore::CreateSession()
{
    session_ = new TSession({*NavMan, *vidman, *audman, MediaFactory}, ActionList(L::gpal), this);
    grabSource_ = std::make_unique<TVideoGrabSource>(*vidman, *NavMan);
    session_->SetGrabSource(grabSource_.get());
    auto *timeStamped = FindAction<TIntegerAction>(ActionList(L::gpal), "iaImageAjouter");
    // A time-stamped name names the picture on screen.
    NavMan->onTime = [this, timeStamped](int64_t) {
        if (timeStamped->Value() == 0)
            session_->RebuildNextImageName();
    };
    auto *grab = FindAction<TNopeAction>(ActionList(L::gpal), "naGrab");
    auto *copy = FindAction<TNopeAction>(ActionList(L::gpal), "naCopy");
    grab->InternalApply = [this] { session_->Grab(); };
    copy->InternalApply = [this] { session_->Copy(); };
    // Nothing to grab until a video is open.
    SetGrabCommandsEnabled(false);
    connect(session_, &TSession::VideoChanged, this,
            [this](const QString &, bool hasVideo) { SetGrabCommandsEnabled(hasVideo); });
    // The navigation manager's scene commands do nothing of their own: the session moves to the scenes.
    FindAction<TNopeAction>(*NavMan, "naAvanceTrack")->OnAfterApply = [this] { session_->NextScene(); };
    FindAction<TNopeAction>(*NavMan, "naReculeTrack")->OnAfterApply = [this] { session_->PreviousScene(); };
    inlay_ = new TInlayComposer(
        ActionList(L::gpal), *vidman, *NavMan, [this] { return session_->NumberText(); }, this);
    connect(session_, &TSession::NumberTextChanged, inlay_, &TInlayComposer::NumberTextChanged);
    connect(session_, &TSession::Opening, inlay_, [this] { inlay_->VideoClosing(); });
    connect(session_, &TSession::StreamsConnected, inlay_, &TInlayComposer::VideoOpened);
    connect(session_, &TSession::Closing, inlay_, [this] { inlay_->VideoClosing(); });
    FindAction<TNopeAction>(ActionList(L::gpal), "naAbort")->InternalApply = [this] {
        AbortFlag = true;
        engine_->Stop();
    };
}

// The commands that need a picture follow the video; the inlay sliders go with it.
void TProgramCore::SetGrabCommandsEnabled(bool enabled)
{
    const TCustomKSActionList &main = ActionList(L::gpal);
    auto *sliders = FindAction<TCheckAction>(main, "caSliders");
    if (!enabled && sliders->Checked())
        sliders->SetChecked(false);
    for (const char *command :
         {"naGrab", "naCopy", "caIntervalloShow", "caSliders", "naIntervalloStart", "naContactSheet"})
        FindAction<TCustomAbstractAction>(main, command)->setEnabled(enabled);
    if (enabled)
        FindAction<TCustomAbstractAction>(*vidman, "caFullscreen")->setEnabled(true);
}

const QStringList &TProgramCore::OpenedExtensions()
{
    static const QStringList extensions = {".avi", ".ivf", ".mpg", ".mpeg", ".m1v", ".mp2", ".mpe",
                                           ".wmv", ".asf", ".mts", ".m2ts", ".ts",  ".vob", ".mkv",
                                           ".mov", ".mp4", ".3g2", ".m4v",  ".m2v", ".dv",  ".dif"};
    return extensions;
}

// The open dialog's types: the usual video extensions, then every extension FFmpeg's demuxers
// name; the file manager adds "All files".
QString TProgramCore::OpenFilter()
{
    const auto patterns = [](const QStringList &extensions) {
        QStringList list;
        for (const QString &extension : extensions)
            list << QLatin1Char('*') + extension;
        return list.join(QLatin1Char(';'));
    };
    QStringList demuxed;
    for (const std::string &extension : DemuxerExtensions())
        demuxed << QLatin1Char('.') + QString::fromStdString(extension);
    return QStringLiteral("Video files|") + patterns(OpenedExtensions()) + QStringLiteral("|All video files|") +
           patterns(demuxed);
}

// The video file manager opens and closes through the session; it makes no new file and saves
// none. The script file manager reads its files as the script a job runs.
void TProgramCore::HookFiles()
{
    ficman->ExistingOnly = true;
    for (const char *command : {"naNewFile", "naSaveFile", "waSaveFileAs"}) {
        auto *action = FindAction<TCustomAbstractAction>(*ficman, command);
        action->setVisible(false);
        action->setEnabled(false);
    }
    ficman->OnOpenFile = [this](const QString &path) { return bool(session_->Open(path)); };
    ficman->OnCloseFile = [this](const QString &) { session_->Close(); };
    // Any file FFmpeg finds a stream in opens, whatever its name; the dialog lists the usual ones first.
    ficman->SetFilter(OpenFilter());
    ficman->OnRefuseFile = [this](const QString &path, const QString &reason) {
        session_->Refuse(path, reason);
    };
    // A bare path on the command line, as a desktop passes a file, opens it.
    switch_.DefaultAction = FindAction<TCustomAbstractAction>(*ficman, "waOpenFile");
    ficman_script->OnOpenFile = [this](const QString &path) { return ScriptRun::Read(path, ScriptLines); };
    // Keeping the script sets the script file manager's reopen state itself, without a macro line;
    // the scripts folder is where that manager's dialogs open.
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

// The lists declare their procedures to the engine in this order.
void TProgramCore::CreateScriptEngine()
{
    engine_ = new TKSScript(this);
    for (L which : {L::am, L::gpal, L::vidman, L::audman, L::NavMan, L::ficman, L::al_script})
        lists_.at(which)->SetPascalScript(engine_);
    FindAction<TNopeAction>(ActionList(L::gpal), "naExecuteScript")->InternalApply = [this] {
        RunStartScript();
    };
}

SessionResult TProgramCore::RunStartScript()
{
    if (engine_->IsRunning())
        return SessionResult::Done(); // a script asking for a run while one processes messages
    QStringList messages;
    const SessionResult result =
        ScriptRun::Run(*engine_, ScriptLines, ficman_script->CurrentName(), messages);
    qCDebug(lcSession).noquote() << messages.join(QLatin1Char('\n'));
    return result;
}

// Applying the folder installs it and applies the switch again; applying the switch changes the
// decoders of the video on show. The folder's default is the program's own.
void TProgramCore::CreatePrivateFilters(const QString &programFolder, RegistryStore &registry)
{
    // A video opened without the file manager (a test's, a script's) is closed by the session.
    privateFilters_ = std::make_unique<TPrivateFilters>(
        TPrivateFilters::Managers{*vidman, *audman, MediaFactory, [this] { return session_->VideoPath(); },
                                  [this] {
                                      ficman->CloseCurrent();
                                      if (!session_->VideoPath().isEmpty())
                                          session_->Close();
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
    FindAction<TBooleanAction>(ActionList(L::gpal), "baToneMapHdr")->InternalApply = [this](const bool &on) {
        vidman->SetToneMapping(on);
    };
}

void TProgramCore::CreateIntervallometer()
{
    const TCustomKSActionList &main = ActionList(L::gpal);
    auto *delay = FindAction<TIntegerAction>(main, "iaIntervalloDelai");
    auto *unit = FindAction<TIntegerAction>(main, "iaIntervalloUnit");
    TIntervallometer::Hooks hooks{[this] { return session_->HasVideoStream() && NavMan->FramesNotifier; },
                                  [this] { return bool(session_->Grab()); }};
    series_ = new TFrameSeries(*NavMan, this);
    intervallometer_ =
        new TIntervallometer(*NavMan, *series_, *audman, *delay, *unit,
                             *FindAction<TIntegerAction>(*audman, "iaVolume"), std::move(hooks), this);
    // A negative interval stays, as the schedule takes it (none, like the default 0), and is told.
    delay->Admit = [delay](const int &interval) {
        if (interval < 0)
            delay->WarnTaken(QString::number(interval), QStringLiteral("a negative interval"),
                             QStringLiteral("no interval, so that a series grabs nothing,"));
        return interval;
    };
    for (TIntegerAction *setting : {delay, unit})
        setting->InternalApply = [this](int) { intervallometer_->ComputeSchedule(); };
    FindAction<TNopeAction>(main, "naIntervalloStart")->InternalApply = [this] { intervallometer_->Start(); };
    FindAction<TNopeAction>(main, "naIntervalloBreak")->InternalApply = [] { AbortFlag = true; };
    connect(session_, &TSession::VideoChanged, intervallometer_, [this](const QString &path) {
        if (!path.isEmpty())
            intervallometer_->ComputeSchedule();
    });
}

void TProgramCore::CreateContactSheet()
{
    const TCustomKSActionList &main = ActionList(L::gpal);
    contactSheet_ = new TContactSheet({*session_, *series_, *NavMan, *vidman, *audman, *inlay_},
                                      {*FindAction<TIntegerAction>(main, "iaSheetColumns"),
                                       *FindAction<TIntegerAction>(main, "iaSheetRows"),
                                       *FindAction<TIntegerAction>(main, "iaSheetWidth")},
                                      this);
    FindAction<TNopeAction>(main, "naContactSheet")->InternalApply = [this] { contactSheet_->Make(); };
}

// --- Preferences ---------------------------------------------------------------------------------

bool TProgramCore::LoadAtStart(const QString &startScript)
{
    const auto *openFile = FindAction<TCustomAbstractAction>(*ficman, "waOpenFile");
    ficman->ReopenOnApply = !switch_.Mentions(openFile);
    // A command line that quits is a job: nobody is there to say where the preferences go.
    if (switch_.Quits() || switch_.Mentions(FindAction<TCustomAbstractAction>(*am, "naQuit")))
        gp.AskWhereToSave = false;
    gp.LoadAtStart();
    ficman->ReopenOnApply = true;
    if (startScript.isEmpty() || ficman_script->OpenName(startScript))
        return true;
    Logging::ReportFailure(lcSession(), QStringLiteral("Cannot open the script %1").arg(startScript));
    return false;
}

void TProgramCore::StopAll()
{
    FindAction<TNopeAction>(ActionList(L::gpal), "naAbort")->Apply();
    QCoreApplication::processEvents();
    FindAction<TCheckAction>(*NavMan, "caPlay")->SetPlainChecked(false);
    NavMan->Stop();
}

bool TProgramCore::SaveAtClosing()
{
    if (!gp.SaveAtClosing())
        return false;
    privateFilters_->AtClosing(
        FindAction<TBooleanAction>(ActionList(L::gpal), "baUsePrivateFilters")->Value());
    return true;
}

void TProgramCore::InKey(TTessalyPreferences &store, const QString &key, std::initializer_list<L> lists,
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
void TProgramCore::InDecoderKeys(TTessalyPreferences &store, bool load)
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

void TProgramCore::LoadPreferences(TTessalyPreferences &store)
{
    InKey(store, QStringLiteral("ScriptForm"), {L::al_script, L::ficman_script}, true);
    InKey(store, QStringLiteral("ShowForm"), {L::am, L::vidman, L::audman, L::NavMan, L::gpal, L::ficman},
          true, [&] { InDecoderKeys(store, true); });
}

void TProgramCore::SavePreferences(TTessalyPreferences &store)
{
    InKey(store, QStringLiteral("ShowForm"), {L::ficman, L::gpal, L::NavMan, L::audman, L::vidman, L::am},
          false, [&] { InDecoderKeys(store, false); });
    InKey(store, QStringLiteral("ScriptForm"), {L::ficman_script, L::al_script}, false);
}
