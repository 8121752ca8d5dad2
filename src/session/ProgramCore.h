#pragma once

#include "framework/ActionCatalogue.h"
#include "framework/CustomKSActionList.h"
#include "framework/KSSwitch.h"
#include "framework/TessalyPreferences.h"
#include "media/MediaFactory.h"
#include "session/SessionResult.h"

#include <QObject>
#include <QStringList>

#include <map>
#include <memory>

class RegistryStore;
class TAudioMan;
class TContactSheet;
class TCustomAbstractAction;
class TFichierMan;
class TFrameSeries;
class TInlayComposer;
class TIntervallometer;
class TKSAppliMan;
class TKSScript;
class TNavMan;
class TPrivateFilters;
class TSession;
class TVideoGrabSource;
class TVideoMan;

// The program without its window: the action lists with the command-line switch, the managers
// they are, the preferences they are stored in, the script engine the lists declare their
// procedures to, and the session on the video the managers show, with the inlay, the scenes, the
// intervalometer, the contact sheet and the private decoders. The window builds one and adds its
// widgets; a command-line job with no window builds one alone, on a QGuiApplication: building and
// running it makes no widget. UI thread only.
class TProgramCore : public QObject
{
    Q_OBJECT
  public:
    // `programFolder` (ending with "/") is where the portable INI file lives; `registry` replaces
    // the user's registry store (tests).
    TProgramCore(const QString &programFolder, RegistryStore *registry = nullptr, QObject *owner = nullptr);
    ~TProgramCore() override;

    TTessalyPreferences gp;
    TMediaFactory MediaFactory;
    // The managers, each one of the lists.
    TKSAppliMan *am = nullptr;
    TNavMan *NavMan = nullptr;
    TVideoMan *vidman = nullptr;
    TAudioMan *audman = nullptr;
    TFichierMan *ficman = nullptr;
    TFichierMan *ficman_script = nullptr;

    TKSSwitch &Switch() { return switch_; }
    const TKSSwitch &Switch() const { return switch_; }
    TCustomKSActionList &ActionList(ActionCatalogue::List which) const { return *lists_.at(which); }
    // The action of the main lists with that internal identifier; fatal when missing.
    TCustomAbstractAction *FindMainAction(const char *internalId) const;
    TSession &Session() const { return *session_; }
    TInlayComposer &Inlay() const { return *inlay_; }
    TIntervallometer &Intervallometer() const { return *intervallometer_; }
    // The series of exact frames the intervalometer and the contact sheet run, and its progress.
    TFrameSeries &Series() const { return *series_; }
    TContactSheet &ContactSheet() const { return *contactSheet_; }
    TKSScript &Engine() const { return *engine_; }
    TPrivateFilters &PrivateFilters() const { return *privateFilters_; }

    // The lists whose actions the main window serves: their keys work in its windows.
    static constexpr ActionCatalogue::List MainLists[] = {
        ActionCatalogue::List::am,     ActionCatalogue::List::gpal,   ActionCatalogue::List::vidman,
        ActionCatalogue::List::audman, ActionCatalogue::List::NavMan, ActionCatalogue::List::ficman};
    // The extensions of the usual videos, lower case with their dot: the open dialog's default
    // types. Files of any other name open too when FFmpeg reads them.
    static const QStringList &OpenedExtensions();
    // The open dialog's types, "Description|patterns|..." as TFichierMan::SetFilter takes them.
    static QString OpenFilter();

    // The preferences at start: every setting loaded (a video the command line opens is the only
    // one opened: the last video is not reopened first), then `startScript` read into the script
    // file manager. False when that script could not be read (said on standard error).
    bool LoadAtStart(const QString &startScript);
    // Before the preferences are saved: whatever runs stops and playback stops.
    void StopAll();
    // Saves the preferences as the program ends; false when the user kept the program open.
    bool SaveAtClosing();

    // The text of the script file manager's current file, as last read; /exec without a window
    // runs it.
    QStringList ScriptLines;
    SessionResult RunStartScript();

  private:
    void CreateLists();
    void CreateManagers();
    void CreateSession();
    void SetGrabCommandsEnabled(bool enabled);
    void HookSettingCommands();
    void HookFiles();
    void CreateScriptEngine();
    void CreatePrivateFilters(const QString &programFolder, RegistryStore &registry);
    void CreateIntervallometer();
    void CreateContactSheet();
    void LoadPreferences(TTessalyPreferences &store);
    void SavePreferences(TTessalyPreferences &store);
    // Loads or saves the lists in the key, then runs `below` inside it.
    void InKey(TTessalyPreferences &store, const QString &key,
               std::initializer_list<ActionCatalogue::List> lists, bool load,
               const std::function<void()> &below = nullptr);
    void InDecoderKeys(TTessalyPreferences &store, bool load);

    TKSSwitch switch_;
    std::map<ActionCatalogue::List, TCustomKSActionList *> lists_;
    TSession *session_ = nullptr;
    std::unique_ptr<TVideoGrabSource> grabSource_;
    TInlayComposer *inlay_ = nullptr;
    TFrameSeries *series_ = nullptr;
    TIntervallometer *intervallometer_ = nullptr;
    TContactSheet *contactSheet_ = nullptr;
    TKSScript *engine_ = nullptr;
    std::unique_ptr<TPrivateFilters> privateFilters_;
};
