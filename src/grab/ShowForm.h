#pragma once

#include "grab/MainWindowLayout.h"

#include "framework/SingleInstance.h"
#include "platform/core/MessageWindow.h"
#include "platform/shell/ScreenSaverInhibitor.h"
#include "session/ProgramCore.h"

#include <QMainWindow>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QSlider;
class TKSBar;
class TTextGauge;
class TBooleanAction;
class TCheckAction;
class TDossiersFrame;
class TExtraireFrame;
class TInlaySliders;
class TIncrusterFrame;
class TDVIncrustFrame;
class TIntegerAction;
class TKeypadShortcuts;
class Tintervalloframe;
class TMainMenus;
class TNavigationStrip;
class TSideFileIndicators;
class TScriptForm;
class TSeriesProgressBar;
class TTypingShortcutGuard;
class TNopeAction;
class TWidestringAction;

// The main window: the program's core (action lists, switch, preferences, managers, session)
// with its widgets around it. It loads the preferences when first shown and saves them when it
// closes; its widgets follow the session's signals: the title and information bars the video on
// show, the thumbnail panel the last snapshot, the bottom bar the name the next image will get.
// UI thread only.
class TShowForm : public QMainWindow
{
    Q_OBJECT
    // First: the references below are bound to its parts.
    TProgramCore *core_;

  public:
    // `programFolder` (ending with "/") is where the portable INI file lives.
    explicit TShowForm(const QString &programFolder, RegistryStore *registry = nullptr);
    ~TShowForm() override;

    // The program without its window; the names below are its parts.
    TProgramCore &Core() const { return *core_; }
    TTessalyPreferences &gp;
    // Asks the window to pause playback, from anywhere (posted to Handle()).
    static constexpr uint32_t WM_PAUSEREQUEST = 0x2406;

    TKSSwitch &Switch() { return core_->Switch(); }
    // How the command line's job went, as the program's exit status (see TKSSwitch::ExitStatus);
    // a script to open at start that could not be read counts as a failed step.
    int JobStatus() const;
    HWND Handle() const;
    // The action of the main window's lists with that internal identifier.
    TCustomAbstractAction *FindMainAction(const char *internalId) const;
    // Adds every action of the main lists to `window`, so that their keys work there.
    void AttachShortcuts(QWidget *window);
    // Where the parts were put at the last resize.
    const TMainWindowLayout &Layout() const { return layout_; }
    TCustomKSActionList &ActionList(ActionCatalogue::List which) { return core_->ActionList(which); }

    // The managers: the program-wide commands and pages, navigation (the playback graph), video,
    // sound, media sources.
    TKSAppliMan *am;
    TNavMan *NavMan;
    TVideoMan *vidman;
    TAudioMan *audman;
    TFichierMan *ficman;
    TMediaFactory &MediaFactory;
    // The script window, with the script engine, and its file manager.
    TFichierMan *ficman_script;
    TScriptForm *ScriptForm = nullptr;
    // A script file to open in the script window at start, after the preferences, so that the
    // command line's /exec runs it.
    QString StartScript;

    // The operations on the video on show: opening, closing, naming, grabbing and saving.
    TSession &Session() const { return core_->Session(); }
    // The file manager's events: a file to open (true when it could be shown), the current file
    // closing.
    bool ficmanOpenFile(const QString &path);
    void ficmanCloseFile(const QString &path);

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
    TInlayComposer &Inlay() const { return core_->Inlay(); }
    TInlaySliders &InlaySliders() const { return *sliders_; }
    // Title bar: which side files the video has.
    TSideFileIndicators *SideFiles;
    Tintervalloframe *intervalloframe = nullptr; // in the navigation strip's place while shown
    TSeriesProgressBar *seriesProgress = nullptr; // over the bottom bar while a long series runs
    TIntervallometer &Intervallometer() const { return core_->Intervallometer(); }

  protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void CreateManagers();
    // Start-up once shown, the close query, the button bar and the application manager's pages.
    void StartUp();
    void CreateHelpForm();
    void CloseQuery();
    void CreateButtonBar(QWidget *client);
    void LayoutButtonBar();
    void CreatePages();
    void ShowMediaControls(bool shown);
    void FollowSession();
    void ShowOpening(const QString &path);
    void ShowOpened(const QString &path, bool hasAudio);
    void ShowOpenFailure(const QString &path, const QString &reason);
    void ShowClosed();
    void FollowVideo(const QString &path, bool hasVideo, const QSize &pictureSize);
    void CreateSoundControls();
    void SetVolumeControlsEnabled(bool enabled);

    void CreatePanels();
    void CreateTitleAndInformationBars(QWidget *client);
    void LayoutPanels();
    void LayoutInformationBar();
    void ShowTitle(const QString &text, const QColor &color);
    void LinkActions();
    void HookGrabActions();
    void ShowNextImageName(const QString &path);
    void ShowPanel(int panel);
    void HookWindowActions();
    void HookSingleInstance();
    void CreateMenusAndKeys();
    void CreateScriptWindow();
    void ReturnToSnapshotPosition();
    void CreateInlay();
    void ShowInlaySliders(bool shown);
    void PlaceInlaySliders();
    void CreateIntervallometer();
    void ShowIntervalloStrip();

    TSingleInstance singleInstance_; // serves the files of later starts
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
    bool shownOnce_ = false;
    bool startFailed_ = false;

    // The settings and commands the window serves, found in its lists.
    struct Actions {
        TWidestringAction *waStrPosition;
        TIntegerAction *iaPanneauActif, *iaLeftFrame, *iaIntervalloDelai, *iaIntervalloUnit;
        TBooleanAction *baImageDeinterlacer, *baSauverQuandClic;
        TNopeAction *naGrab, *naCopy, *naShowExtraireFrame, *naShowSaveImagesFrame, *naShowIncrustFrame,
            *naShowDVIncrustFrame, *naAbort, *naIntervalloStart, *naIntervalloBreak, *naContactSheet;
        TCheckAction *caIntervalloShow, *caSliders, *caFullscreen, *caPlay, *caBasculerVue;
    } a_{};

    ScreenSaverInhibitor screenSaver_; // held from the first showing to the window's end
    TInlaySliders *sliders_ = nullptr;
};
