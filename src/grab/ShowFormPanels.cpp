// The main window's layout: the button, title and information bars, the side panels, the inlay
// sliders, the intervalometer strip and the progress of a series.
#include "ShowForm.h"
#include "ShowFormParts.h"

#include "grab/DVIncrustFrame.h"
#include "grab/DossiersFrame.h"
#include "grab/ExtraireFrame.h"
#include "grab/IncrusterFrame.h"
#include "grab/InlaySliders.h"
#include "grab/IntervalloFrame.h"
#include "grab/NavigationStrip.h"
#include "grab/SeriesProgressBar.h"
#include "grab/SideFileIndicators.h"

#include "framework/CheckAction.h"
#include "framework/FindAction.h"
#include "framework/IntegerAction.h"
#include "framework/KSAppliMan.h"
#include "framework/KSBar.h"
#include "framework/KSSeparator.h"
#include "framework/NopeAction.h"
#include "framework/SharedImages.h"
#include "output/VideoMan.h"
#include "platform/shell/DesktopShell.h"
#include "session/ChainedHandlers.h"
#include "session/InlayComposer.h"
#include "session/Intervallometer.h"
#include "session/Session.h"

#include <QFrame>
#include <QMouseEvent>

namespace
{

// The decoder labels start this far down and each label is this tall, so the two rows take 28
// pixels.
constexpr int InformationLineHeight = 14; // two lines: formats above, decoders below

// The cast is reached only when the type matches, since && stops at the first false test; callers
// pass a mouse event type, so button() is read from a mouse event.
bool IsLeft(const QEvent *event, QEvent::Type type)
{
    return event->type() == type && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
}

bool IsLeftClick(const QEvent *event)
{
    return IsLeft(event, QEvent::MouseButtonRelease);
}

// The font is 85% of the default size, 10 points becoming 8.5, and the label is centred vertically
// whatever the horizontal alignment.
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

using L = ActionCatalogue::List;
using namespace ShowFormParts;

void TShowForm::CreateButtonBar(QWidget *client)
{
    // Images go to every main action list and both script lists before any button is made from
    // them.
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
        // Comparing addresses puts a separator before every group but the first: five groups, four
        // separators, as LayoutButtonBar expects.
        if (&group != &groups.front())
            ButtonBar->AddSeparator(8);
        for (const char *name : group)
            ButtonBar->AddButton(FindMainAction(name));
    }
}

// The bar spans the window; its four separators share what the buttons leave.
void TShowForm::LayoutButtonBar()
{
    // The width beyond 580 pixels is split evenly: a 1000-pixel client gives (1000 - 580) / 4 =
    // 105 per separator, and a client narrower than 580 gives 0, not a negative width.
    const int width = centralWidget()->width();
    for (TKSSeparator *separator : ButtonBar->findChildren<TKSSeparator *>())
        separator->resize(std::max(0, (width - 580) / 4), separator->height());
    // The rectangle comes from layout_, so LayoutPanels computes the layout before calling this.
    ButtonBar->setGeometry(layout_.buttonBar);
}

bool TShowForm::eventFilter(QObject *watched, QEvent *event)
{
    // One branch at most runs, and their order matters: with the sliders on, a left press on the
    // video places their anchor and never reaches ClickOnVideo. Client resizes redo the layout,
    // and the title reveals the video only while a path is set.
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
    // Every event still goes to the base filter; none is consumed here.
    return QMainWindow::eventFilter(watched, event);
}

void TShowForm::CreatePanels()
{
    // The client is filtered first so its resizes drive LayoutPanels. The four side frames start
    // hidden in one shared rectangle, and ShowPanel shows one at a time.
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
    // CreateManagers and CreateSoundControls dereference these and the strip, so CreatePanels must
    // run before them.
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
    // The order fixes each panel's number, its position plus one: SaveImagesFrame is 1
    // (ImageSettingsPanel), ExtraireFrame 2 (ThumbnailPanel), IncrusterFrame 3 (InlayPanel) and
    // DVIncrustFrame 4 (DVPanel), as ShowPanel counts them.
    sidePanels_ = {{SaveImagesFrame, a_.naShowSaveImagesFrame},
                   {ExtraireFrame, a_.naShowExtraireFrame},
                   {IncrusterFrame, a_.naShowIncrustFrame},
                   {DVIncrustFrame, a_.naShowDVIncrustFrame}};
    for (const SidePanel &panel : sidePanels_)
        panel.command->setCheckable(true);
    // A click on the name saves the snapshot; a click on the thumbnail goes back to the position
    // it was taken at.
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
    // The labels run the same reveal themselves and consume the click, so the title bar beneath
    // does not handle it again.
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
    // Each label is half the bar less 4 pixels wide: a 400-pixel bar gives video labels from x 2
    // to 198 and sound labels from 198 to 394, with the decoder row below the format row.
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
    // Every step after Compute reads layout_. The title label and side labels follow PanelTitre's
    // geometry, and the sliders are placed after the video panel because PlaceInlaySliders reads
    // its position.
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
    // These two are made later, by CreateIntervallometer, hence the null checks; each shares the
    // rectangle of the widget it covers.
    if (intervalloframe)
        intervalloframe->setGeometry(layout_.navigationStrip);
    panelImage->setGeometry(layout_.bottomBar);
    ImageLab->setGeometry(panelImage->rect().adjusted(4, 0, -4, 0));
    if (seriesProgress)
        seriesProgress->setGeometry(layout_.bottomBar);
    separator_->setGeometry(layout_.separator);
    topLine_->setGeometry(layout_.topLine);
}

void TShowForm::HookGrabActions()
{
    // Each show command only sets the active panel number; iaPanneauActif's own handler then calls
    // ShowPanel, so every way of choosing a panel goes through that one value.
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
    // Numbers run from 1: a panel value of 3 shows and checks IncrusterFrame and hides and
    // unchecks the other three, while a value matching none hides all four.
    for (int number = 1; number <= int(sidePanels_.size()); ++number) {
        const SidePanel &side = sidePanels_[size_t(number - 1)];
        side.frame->setVisible(panel == number);
        side.command->setChecked(panel == number);
        // The four frames share one rectangle, so the shown one goes on top.
        if (panel == number)
            side.frame->raise();
    }
}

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
    // The navigation strip comes back when the sliders go only if a video path is set.
    NavigationStrip->setVisible(!shown && !Session().VideoPath().isEmpty());
    if (shown)
        FindAction<TCheckAction>(ActionList(L::vidman), "caInsertTextOn")->SetChecked(true);
    // The intervalometer strip's rule depends on caSliders, so it is weighed again, and the layout
    // is redone because the slider mode changes it.
    ShowIntervalloStrip();
    LayoutPanels();
}

void TShowForm::PlaceInlaySliders()
{
    // Returns before CreateInlay has made the sliders, since LayoutPanels can run first, and while
    // they are hidden.
    if (!sliders_ || !a_.caSliders->Checked())
        return;
    // The video manager's window rectangle is in the video panel's coordinates; moving it by the
    // panel's position gives client coordinates, where the sliders are.
    sliders_->Place(vidman->WindowRect().ToQRect().translated(videoPanel->pos()));
}

void TShowForm::CreateIntervallometer()
{
    intervalloframe = new Tintervalloframe(Intervallometer(),
                                           {a_.iaIntervalloDelai, a_.iaIntervalloUnit, a_.naIntervalloStart,
                                            a_.naIntervalloBreak, a_.naContactSheet},
                                           centralWidget());
    intervalloframe->setGeometry(layout_.navigationStrip);
    intervalloframe->hide();
    // A change to the delay or its unit also refreshes the settings shown on the strip, added
    // through ChainHandler to each setting's apply handler.
    for (TIntegerAction *setting : {a_.iaIntervalloDelai, a_.iaIntervalloUnit})
        ChainHandler(setting->InternalApply, [this](int) { intervalloframe->ShowSettings(); });
    a_.caIntervalloShow->InternalTrueApply = [this] {
        ShowIntervalloStrip();
        Intervallometer().ComputeSchedule();
    };
    a_.caIntervalloShow->InternalFalseApply = [this] { ShowIntervalloStrip(); };
    seriesProgress = new TSeriesProgressBar(Core().Series(), centralWidget());
    seriesProgress->setGeometry(layout_.bottomBar);
}

// The strip takes the navigation strip's place while asked for, with a video open and the inlay
// sliders hidden.
void TShowForm::ShowIntervalloStrip()
{
    if (!intervalloframe)
        return;
    // Shown only when all three hold; the navigation strip is not hidden here, so the raise is
    // what puts this strip over it.
    const bool shown =
        a_.caIntervalloShow->Checked() && !a_.caSliders->Checked() && Session().HasVideoStream();
    intervalloframe->setVisible(shown);
    if (shown)
        intervalloframe->raise();
}
