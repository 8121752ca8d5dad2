#pragma once

#include "grab/Deinterlacer.h"
#include "grab/MainWindowLayout.h"
#include "grab/SceneList.h"

#include "framework/ActionCatalogue.h"
#include "framework/KSActionList.h"
#include "framework/KSSwitch.h"
#include "framework/SingleInstance.h"
#include "framework/TessalyPreferences.h"
#include "media/MediaFactory.h"
#include "platform/core/MessageWindow.h"
#include "platform/shell/ScreenSaverInhibitor.h"

#include <QImage>
#include <QMainWindow>

#include <map>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class QTimer;
class TAudioMan;
class TFichierMan;
class TKSAppliMan;
class TKSBar;
class TNavMan;
class TTextGauge;
class TVideoGrabSource;
class TVideoMan;
class RegistryStore;
class TBooleanAction;
class TCheckAction;
class TDossiersFrame;
class TExtraireFrame;
class TGrabSource;
class TInlayComposer;
class TInlaySliders;
class TIncrusterFrame;
class TDVIncrustFrame;
class TIntegerAction;
class TKeypadShortcuts;
class TIntervallometer;
class Tintervalloframe;
class TMainMenus;
class TNavigationStrip;
class TSceneNavigation;
class TSideFileIndicators;
class TScriptForm;
class TTypingShortcutGuard;
class TNopeAction;
class TPrivateFilters;
class TWidestringAction;

// The main window: it owns the preferences component and the program's action lists with the
// command-line switch, loads the preferences when first shown and saves them when it closes.
// It names, grabs, copies and saves the still images: the thumbnail panel shows the last
// snapshot, the bottom bar the name the next image will get. UI thread only.
class TShowForm : public QMainWindow
{
    Q_OBJECT
  public:
    // `programFolder` (ending with "/") is where the portable INI file lives.
    explicit TShowForm(const QString &programFolder, RegistryStore *registry = nullptr);
    ~TShowForm() override;

    TTessalyPreferences gp;
    // Asks the window to pause playback, from anywhere (posted to Handle()).
    static constexpr uint32_t WM_PAUSEREQUEST = 0x2406;
    // The lists whose actions the main window serves: their keys work in its windows.
    static constexpr ActionCatalogue::List MainLists[] = {
        ActionCatalogue::List::am,     ActionCatalogue::List::gpal,   ActionCatalogue::List::vidman,
        ActionCatalogue::List::audman, ActionCatalogue::List::NavMan, ActionCatalogue::List::ficman};

    TKSSwitch &Switch() { return switch_; }
    HWND Handle() const;
    // The action of the main window's lists with that internal identifier.
    TCustomAbstractAction *FindMainAction(const char *internalId) const;
    // Adds every action of the main lists to `window`, so that their keys work there.
    void AttachShortcuts(QWidget *window);
    // Where the parts were put at the last resize.
    const TMainWindowLayout &Layout() const { return layout_; }
    TCustomKSActionList &ActionList(ActionCatalogue::List which) { return *lists_.at(which); }

    // The managers the window owns: the program-wide commands and pages, navigation (the playback
    // graph), video, sound, media sources.
    TKSAppliMan *am;
    TNavMan *NavMan;
    TVideoMan *vidman;
    TAudioMan *audman;
    TFichierMan *ficman;
    TMediaFactory MediaFactory;
    // The script window, with the script engine, and its file manager.
    TFichierMan *ficman_script;
    TScriptForm *ScriptForm = nullptr;
    // A script file to open in the script window at start, after the preferences, so that the
    // command line's /exec runs it.
    QString StartScript;

    // The file manager's events: a file to open (true when it could be shown), the current file
    // closing, and whether a file may be opened by its extension (lower case, with its dot).
    bool ficmanOpenFile(const QString &path);
    void ficmanCloseFile(const QString &path);
    static bool ficmanTestExtension(const QString &lowerext, const QString &filename);
    // The extensions of the files the window opens, lower case with their dot.
    static const QStringList &OpenedExtensions();
    const QString &VideoPath() const { return videoPath_; }
    // The scenes of the video on show, read from its scene file when it opened.
    const TSceneList &Scenes() const { return scenes_; }

    // Where grabs take their pictures from; nullptr (the start) grabs nothing. Not owned; it
    // must outlive the window or be replaced first. A new source is handed the forced aspect
    // setting at once, as it may come after the preferences were loaded.
    void SetGrabSource(TGrabSource *source);
    // A video was opened (`pictureSize`: its picture's size in the video window) or closed:
    // enables or disables the grab commands, shows or hides the next-name label, renames, and
    // forgets the captured frame; on opening restarts the numbering when asked to and blanks the
    // snapshot; on closing clears the thumbnail.
    void VideoOpened(const QString &path, bool hasVideoStream, const QSize &pictureSize);
    void VideoClosed();

    // The parts of the next image's name and its full path, as last rebuilt.
    const QString &ImageRoot() const { return imageRoot_; }
    QString NumberText() const;
    const QString &NextImagePath() const { return nextImagePath_; }
    // Recomputes the root and the next path from the settings and shows the path.
    void RebuildNextImageName();

    // The last grabbed picture at output size (24-bit), the frame it came from at the video's
    // stored size, and whether the snapshot has been written since it was taken.
    const QImage &Snapshot() const { return snapshot_; }
    const QImage &CapturedFrame() const { return capturedFrame_; }
    bool SnapshotSaved() const { return snapshotSaved_; }

    // Renames, takes the picture from the grab source and shows it (GrabFrame); leaves no captured
    // frame when the renderer has no picture to give.
    void Capture();
    // The grab after the picture is taken: `native` is deinterlaced when that option is on and
    // kept as the captured frame, stretched to `displayAspect` into the snapshot, and shown in
    // the thumbnail panel with `positionText`; that panel becomes the active one.
    void GrabFrame(const QImage &native, const QSize &displayAspect, const QString &positionText);
    // Writes the snapshot under the next path, asking first when that file exists and the
    // confirmation is on. Cancel raises the AbortFlag. False when writing failed or no picture
    // was captured (the user is told why).
    bool SaveSnapshotConfirmed();
    // What a user is told when there is no picture to save.
    static QString NoPictureText();
    // Writes the snapshot as BMP or JPEG; on success marks it saved and advances the number.
    // A failure shows the reason and changes nothing.
    bool WriteSnapshot();
    // A left press on the video with a video open and the inlay sliders hidden: grabs or copies.
    void ClickOnVideo();
    // Shows the next image, or an earlier one of the same root, or the folder, in the file manager.
    void OpenSaveFolder();

    TKSBar *ButtonBar;      // the buttons at the top
    QFrame *PanelTitre;     // title bar
    QLabel *EnCoursLab;     // title bar: the video's file name
    QFrame *PanelHaut;      // information bar over the video
    QLabel *labFormatVideo; // information bar: what the managers report
    QLabel *labDecoderVideo;
    QLabel *labFormatAudio;
    QLabel *labDecoderAudio;
    QWidget *videoPanel; // the video area
    QMenu *VideoMenu;    // the video's pop-up menu
    TNavigationStrip *NavigationStrip;
    QLineEdit *PositionEdit; // navigation strip: position of the picture on screen
    QSlider *PositionSlider;
    QLabel *DureeLab;                // navigation strip: length of the media
    TTextGauge *VolumeGauge;         // navigation strip: the sound volume
    TDossiersFrame *SaveImagesFrame; // side panel 1: image settings
    TExtraireFrame *ExtraireFrame;   // side panel 2: thumbnail
    TIncrusterFrame *IncrusterFrame; // side panel 3: inlay settings
    TDVIncrustFrame *DVIncrustFrame; // side panel 4: DV settings
    QFrame *panelImage;              // bottom bar
    QLabel *ImageLab;                // next image name
    TInlayComposer &Inlay() const { return *inlay_; }
    TInlaySliders &InlaySliders() const { return *sliders_; }
    // Title bar: which side files the video has.
    TSideFileIndicators *SideFiles;
    Tintervalloframe *intervalloframe = nullptr; // in the navigation strip's place while shown
    TIntervallometer &Intervallometer() const { return *intervallometer_; }

  signals:
    // The number of the next image, as the inlay shows it, has changed.
    void NumberTextChanged(const QString &numberText);

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void CreateLists();
    void CreateManagers();
    // Start-up once shown, the close query, the button bar and the application manager's pages.
    void StartUp();
    void CreateHelpForm();
    void CloseQuery();
    void CreateButtonBar(QWidget *client);
    void LayoutButtonBar();
    void CreatePages();
    void ReleaseMedia();
    void ShowMediaControls(bool shown);
    void ShowOpenFailure(const QString &name, const QString &reason);
    void CreateSoundControls();
    void SetVolumeControlsEnabled(bool enabled);
    void FollowSoundAlone(bool on);
    void LoadPreferences(TTessalyPreferences &store);
    void SavePreferences(TTessalyPreferences &store);
    // Loads or saves the lists in the key, then runs `below` inside it.
    void InKey(TTessalyPreferences &store, const QString &key,
               std::initializer_list<ActionCatalogue::List> lists, bool load,
               const std::function<void()> &below = nullptr);
    void InDecoderKeys(TTessalyPreferences &store, bool load);

    void CreatePanels();
    void CreateTitleAndInformationBars(QWidget *client);
    void LayoutPanels();
    void LayoutInformationBar();
    void ShowTitle(const QString &text, const QColor &color);
    void LinkActions();
    void HookNamingActions();
    void HookSettingCommands();
    void HookGrabActions();
    void SetGrabCommandsEnabled(bool enabled);
    void ShowNextImageName();
    void RebuildNextImageNameAt(int64_t time);
    int64_t GrabPictureAndTime(QImage &frame);
    bool ConfirmOverwrite();
    void AdvanceNumber();
    void Grab();
    bool GrabStep();
    void Copy();
    void ShowPanel(int panel);
    void HookWindowActions();
    void HookSingleInstance();
    void CreateMenusAndKeys();
    void CreateScriptWindow();
    void HookScriptSettings();
    void ReturnToSnapshotPosition();
    void CreateInlay();
    void CreateScenes();
    void ShowInlaySliders(bool shown);
    void PlaceInlaySliders();
    void CreateIntervallometer();
    void ShowIntervalloStrip();
    void CreatePrivateFilters(const QString &programFolder, RegistryStore &registry);

    TKSSwitch switch_;
    TSingleInstance singleInstance_; // serves the files of later starts
    std::map<ActionCatalogue::List, TCustomKSActionList *> lists_;
    std::unique_ptr<TVideoGrabSource> grabSource_;
    TMainWindowLayout layout_;
    QFrame *separator_ = nullptr;
    QFrame *topLine_ = nullptr;
    TMainMenus *menus_ = nullptr;
    TTypingShortcutGuard *typingGuard_ = nullptr;
    TKeypadShortcuts *keypadKeys_ = nullptr;
    MessageWindow *pauseWindow_ = nullptr;
    // The side panels in the order of their numbers (1, 2, ...), each with the command showing it.
    struct SidePanel {
        QWidget *frame;
        TNopeAction *command;
    };
    std::vector<SidePanel> sidePanels_;
    QTimer *soundPositionTimer_ = nullptr; // refreshes the position while sound alone is open
    bool shownOnce_ = false;

    // The settings and commands the window serves, found in its lists.
    struct Actions {
        TWidestringAction *waDossierSave, *waDefaultRacine, *waStrPosition;
        TIntegerAction *iaNomFichierImage, *iaRacineLength, *iaImageAjouter, *iaDigits, *iaNextNum,
            *iaImageExtension, *iaJpegCompressionQuality, *iaForcerAspectRatio, *iaPanneauActif, *iaLeftFrame,
            *iaIntervalloDelai, *iaIntervalloUnit;
        TBooleanAction *baLimiterLongueur, *baConfirmerImage, *baRAZWhenOpenFile, *baImageDeinterlacer,
            *baSauverQuandClic;
        TNopeAction *naGrab, *naCopy, *naShowExtraireFrame, *naShowSaveImagesFrame, *naShowIncrustFrame,
            *naShowDVIncrustFrame, *naAjouterTimeStamp, *naAjouterNumero, *naJpegExtension, *naBmpExtension,
            *naForcerNormal, *naForcer4x3, *naForcer16x9, *naForcerNative, *naAbort, *naIntervalloStart,
            *naIntervalloBreak;
        TCheckAction *caIntervalloShow, *caSliders, *caFullscreen, *caPlay, *caBasculerVue;
    } a_{};

    TGrabSource *source_ = nullptr;
    QString videoPath_;
    bool videoStream_ = false;
    QString imageRoot_;
    QString nextImagePath_;
    QImage capturedFrame_;
    QImage snapshot_;
    bool snapshotSaved_ = false;
    TDeinterlacer deinterlacer_;
    ScreenSaverInhibitor screenSaver_; // held from the first showing to the window's end
    TInlayComposer *inlay_ = nullptr;
    TInlaySliders *sliders_ = nullptr;
    TSceneList scenes_;
    std::unique_ptr<TSceneNavigation> sceneNavigation_;
    TIntervallometer *intervallometer_ = nullptr;
    std::unique_ptr<TPrivateFilters> privateFilters_;
};
