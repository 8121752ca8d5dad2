// The windowless video manager without a picture: its actions, the layout of the picture's
// rectangle and its border band in a real widget, full screen and the detached window.
#include "RectPrinter.h"

#include "output/FitToAspect.h"
#include "output/Plaque.h"
#include "output/WindowLessMan.h"

#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/FontAction.h"
#include "framework/IntegerAction.h"
#include "framework/TessalyPreferences.h"
#include "platform/graph/VideoMixingRenderer.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "support/ProcessEvents.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// The panel's own colour: the pixel checks below expect it wherever neither the border band nor
// the renderer's surface paints.
const QColor KPanelColor(0, 64, 0);

// A manager hosted in a panel of a known colour inside a shown window.
struct Hosted {
    QWidget top;
    // The panel is a child of top, so top deletes it. Members are destroyed in reverse order, so
    // man goes first while the panel it draws into still exists.
    QWidget &panel = *new QWidget(&top);
    TWindowLessMan man;

    // The default size is 720 x 576; the layout test's numbers are worked from it.
    explicit Hosted(QSize size = QSize(720, 576))
    {
        // Only the Window role of the panel's palette is changed, so the panel's background colour
        // is the one thing the band checks tell apart from the border colour.
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, KPanelColor);
        panel.setPalette(palette);
        panel.setGeometry(QRect(QPoint(0, 0), size));
        // The top window is larger than any panel size used here, so resizing the panel to 1000 x
        // 500 stays inside it. It is shown so grab() returns painted pixels.
        top.resize(1200, 800);
        top.show();
        man.Loaded();
        man.SetWindow(&panel);
    }

    // Returns null for an unknown id; Check passes that null through its dynamic_cast, and also
    // returns null when the action is not a TCheckAction.
    TCustomAbstractAction *Action(const char *name) const { return man.FindByInternalId(name); }
    TCheckAction *Check(const char *name) const { return dynamic_cast<TCheckAction *>(Action(name)); }
};

} // namespace

// The served list must match the video manager's catalogue rows in their order, minus one, each in
// the internal category.
TEST(WindowLessMan, ServesItsTwentyCatalogueActions)
{
    TWindowLessMan man;
    man.Loaded();
    QStringList expected;
    for (const ActionCatalogue::Row &row : ActionCatalogue::Rows(ActionCatalogue::List::vidman))
        expected << row.name;
    // EXPECT_EQ on the two lists compares them in order, so the manager must also serve its
    // actions in catalogue order.
    expected.removeAll("naNextDecoderVideo"); // the video manager's own
    QStringList names;
    for (const TCustomAbstractAction *action : man.Actions()) {
        names << action->Name();
        EXPECT_EQ(action->Category, "cat_internal") << action->Name().toStdString();
    }
    EXPECT_EQ(names, expected);
    // Right after Loaded, with no window given, the keep-aspect action is disabled.
    EXPECT_FALSE(man.FindByInternalId("caKeepAspectratio")->isEnabled());

    // The two-state actions show the caption of their state.
    struct Captions {
        // The captions are compared exactly, case included: some pairs differ only by case, and
        // one is the same in both states.
        const char *name, *whenFalse, *whenTrue;
    } captions[] = {
        {"caFullscreen", "Fullscreen", "Quit fullscreen"},
        {"caFlipVertical", "Flip Vertical", "Flip vertical"},
        {"caFlipHorizontal", "Flip Horizontal", "Flip Horizontal"},
        {"caPreviewform", "Detach the video", "Embed the video"},
        {"caInsertTextOn", "Enable inlay", "Disable Inlay"},
    };
    for (const Captions &c : captions) {
        auto *check = dynamic_cast<TCheckAction *>(man.FindByInternalId(c.name));
        ASSERT_NE(check, nullptr) << c.name;
        EXPECT_EQ(check->FalseCaption(), c.whenFalse);
        EXPECT_EQ(check->TrueCaption(), c.whenTrue);
    }
    // Anti-aliasing starts checked, and its action keeps one caption whatever its state.
    auto *antialias = dynamic_cast<TCheckAction *>(man.FindByInternalId("caInsertAntiAliasing"));
    EXPECT_TRUE(antialias->Checked());
    EXPECT_EQ(antialias->Caption(), "InsertAntiAliasing") << "a caption in both states";
}

// Every setting is set from its command-line text on one hosted manager, and each is then read
// back through the component's own getter.
TEST(WindowLessMan, EverySettingReachesTheComponentThroughItsAction)
{
    Hosted h;
    TWindowLessMan &m = h.man;
    // The rectangle text is left, top, right, bottom. For example, "(30, 40, 350, 280)" gives a
    // width of 350 - 30 = 320 and a height of 280 - 40 = 240.
    struct Case {
        const char *action;
        // Parsed by the action's SetFromText, as a value given on the command line would be.
        const char *text; // as given on the command line
        std::function<bool()> applied;
    } cases[] = {
        {"iaWinBorderWidth", "12", [&] { return m.WinBorderWidth() == 12; }},
        {"iaFullBorderWidth", "5", [&] { return m.FullBorderWidth() == 5; }},
        {"iaBorderColor", "clRed", [&] { return m.BorderColor() == clRed; }},
        {"iaBackColor", "clYellow", [&] { return m.BackColor() == clYellow; }},
        {"iaInsertBorderWidth", "3", [&] { return m.InsertBorderWidth() == 3; }},
        {"iaInsertBorderColor", "clRed", [&] { return m.InsertBorderColor() == clRed; }},
        {"iaInsertTransparentColor", "clYellow", [&] { return m.InsertTransparentColor() == clYellow; }},
        {"daInsertTransparency", "0.25", [&] { return m.InsertTransparency() == 0.25; }},
        {"paInsertPosition", "(5000, 8200)", [&] { return m.InsertPosition() == QPoint(5000, 8200); }},
        {"iaInsertAlignLines", "1", [&] { return m.InsertLines[7].Alignment == taRightJustify; }},
        {"iaTimerInterval", "250", [&] { return m.HintTimer()->interval() == 250; }},
        {"raPreviewSave", "(30, 40, 350, 280)",
         [&] { return m.PreviewForm()->geometry() == QRect(30, 40, 320, 240); }},
        {"caFlipVertical", "true", [&] { return m.FlipVertical(); }},
        {"caFlipHorizontal", "true", [&] { return m.FlipHorizontal(); }},
        {"caInsertAntiAliasing", "false", [&] { return !m.InsertAntiAliasing(); }},
        {"caKeepAspectratio", "true",
         [&] {
             // Both the manager's flag and the renderer's letter-box mode are checked, so the
             // setting has to reach the renderer, not just be stored.
             return m.KeepAspectratio() &&
                    m.Renderer()->AspectRatioMode() == VideoMixingRenderer::VMR9ARMode_LetterBox;
         }},
        {"caInsertTextOn", "true", [&] { return m.InsertShown(); }},
    };
    // The cases run in sequence on the same manager, so later ones must not undo earlier ones; the
    // line after the loop relies on this for the background colour.
    for (const Case &c : cases) {
        TCustomAbstractAction *action = h.Action(c.action);
        ASSERT_NE(action, nullptr) << c.action;
        action->SetFromText(c.text);
        EXPECT_TRUE(c.applied()) << c.action << " = " << c.text;
    }
    EXPECT_EQ(m.BackColor(), clYellow);
    // The surface is dereferenced, so a hosted manager must already have one before full screen is
    // ever switched on.
    EXPECT_EQ(m.FullScreenSurface()->palette().color(QPalette::Window), QColor(255, 255, 0))
        << "the full-screen surface takes the background colour";

    // The font goes through its action's SetValue rather than text, and must reach both the inlay
    // font and the canvas font.
    TFont font;
    font.Name = "Arial";
    font.Size = 30;
    font.Bold = true;
    dynamic_cast<TFontAction *>(h.Action("faInsertFont"))->SetValue(font);
    EXPECT_EQ(m.InsertFont(), font);
    EXPECT_EQ(m.InsertCanvasFont(), font);
}

// The preview window's bounds are stored where the window was left; a program without a window
// (a job) loads and saves them as they are, so the window finds them next time.
TEST(WindowLessMan, StoresTheAlignmentAndThePreviewBoundsAsTheyAreAndLoadsThemBack)
{
    // The preferences are rooted in the temporary folder, which QTemporaryDir removes with its
    // contents when the test ends.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TTessalyPreferences gp("Kestrin", folder.path() + "/");
    gp.SetMode(spPortable);
    // Save and load each open the same ShowForm key and close it again, so the two read and write
    // the same place.
    const auto save = [&gp](TWindowLessMan &man) {
        gp.OpenKey("ShowForm");
        EXPECT_TRUE(man.SaveToPrefs(gp));
        gp.CloseKey();
    };
    const auto load = [&gp](TWindowLessMan &man) {
        gp.OpenKey("ShowForm");
        EXPECT_TRUE(man.LoadFromPrefs(gp));
        gp.CloseKey();
    };
    {
        Hosted saved;
        // The alignment is set directly, so the stored value has to come from the component's
        // state rather than from its action.
        saved.man.SetInsertAlignLines(taRightJustify); // not through the action
        saved.Action("iaTimerInterval")->SetFromText("500");
        saved.Action("iaWinBorderWidth")->SetFromText("6");
        // The form is moved by hand: what gets stored is where the window was left, not the bounds
        // text last given.
        saved.man.PreviewForm()->setGeometry(50, 60, 400, 300);
        save(saved.man);
    }
    {
        // A manager never given a window plays the job here.
        TWindowLessMan job;
        job.Loaded();
        load(job);
        EXPECT_EQ(job.InsertAlignLines(), taRightJustify);
        EXPECT_EQ(job.InsertLines[0].Alignment, taRightJustify);
        // The bounds read back are kept as they are, and no preview form is made for them.
        EXPECT_EQ(job.PreviewBounds(), QRect(50, 60, 400, 300));
        EXPECT_EQ(job.PreviewForm(), nullptr);
        EXPECT_EQ(job.WinBorderWidth(), 6) << "applied when loaded";
        // The timer keeps the interval it started with, while the action holds the loaded 500.
        EXPECT_EQ(job.HintTimer()->interval(), 3000) << "the hint time is stored but not applied";
        EXPECT_EQ(dynamic_cast<TIntegerAction *>(job.FindByInternalId("iaTimerInterval"))->Value(), 500);
        // The job saves again over the first save; the hosted load below can only see the first
        // values if this save preserved them.
        save(job);
    }
    Hosted loaded;
    load(loaded.man);
    EXPECT_EQ(loaded.man.PreviewForm()->geometry(), QRect(50, 60, 400, 300));
    EXPECT_EQ(loaded.man.InsertAlignLines(), taRightJustify);
}

// Without a host control the manager makes no widget: full screen, the detached window, the hint
// and the colours are plain state, and the first window given shows the modes already on.
TEST(WindowLessMan, WithoutAWindowMakesNoWidgetAndTheFirstWindowShowsItsModes)
{
    // The count of widgets taken before the manager exists must be unchanged after every call
    // below, which proves nothing made a widget.
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    TWindowLessMan man;
    man.Loaded();
    const auto action = [&man](const char *name) { return man.FindByInternalId(name); };
    action("iaBackColor")->SetFromText("clYellow");
    action("iaBorderColor")->SetFromText("clRed");
    // From left 20, right 420, top 30 and bottom 330, the bounds come out as 400 x 300 at (20,
    // 30).
    action("raPreviewSave")->SetFromText("(20, 30, 420, 330)");
    action("iaTimerInterval")->SetFromText("60000");
    dynamic_cast<TCheckAction *>(action("caPreviewform"))->SetChecked(true);
    dynamic_cast<TCheckAction *>(action("caFullscreen"))->SetChecked(true);
    // Setting the aspect, painting and clearing without a host must all run without making a
    // widget or a clipping window.
    man.SetAspect(4, 3);
    man.PaintVideo();
    man.ClearVideoControl();
    EXPECT_EQ(QApplication::allWidgets().size(), widgetsBefore);
    EXPECT_TRUE(man.FullScreen());
    EXPECT_TRUE(man.Detached());
    EXPECT_EQ(man.PreviewBounds(), QRect(20, 30, 400, 300));
    EXPECT_EQ(man.Renderer()->VideoClippingWindow(), nullptr);

    QWidget top;
    QWidget &panel = *new QWidget(&top);
    panel.resize(640, 360);
    top.show();
    // The first window given builds the full-screen surface and the preview form, and shows both,
    // since both modes were switched on earlier.
    man.SetWindow(&panel);
    ASSERT_NE(man.FullScreenSurface(), nullptr);
    ASSERT_NE(man.PreviewForm(), nullptr);
    Tplaque &surface = *man.FullScreenSurface();
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(surface.palette().color(QPalette::Window), QColor(255, 255, 0)) << "the background colour";
    EXPECT_TRUE(surface.PanelQuit->isVisible()) << "the hint";
    // With both modes on, the full-screen surface clips the picture, while the preview form is
    // still the video control.
    EXPECT_EQ(man.ClippingWindow(), &surface);
    EXPECT_TRUE(man.PreviewForm()->isVisible());
    EXPECT_EQ(man.PreviewForm()->geometry(), QRect(20, 30, 400, 300));
    EXPECT_EQ(man.VideoControl(), man.PreviewForm());
    // The component's actions are added to the detached form, so their shortcuts work there.
    EXPECT_TRUE(man.PreviewForm()->actions().contains(action("caFullscreen")))
        << "the detached windows answer the component's keys";

    // Switching the modes off falls back one step at a time: leaving full screen moves clipping to
    // the preview form, and embedding moves it back to the panel.
    dynamic_cast<TCheckAction *>(action("caFullscreen"))->SetChecked(false);
    EXPECT_FALSE(surface.isVisible());
    EXPECT_EQ(man.ClippingWindow(), man.PreviewForm());
    dynamic_cast<TCheckAction *>(action("caPreviewform"))->SetChecked(false);
    EXPECT_EQ(man.VideoControl(), &panel);
    EXPECT_EQ(man.ClippingWindow(), &panel);
}

// Worked example: the 720 x 576 panel with an 8-pixel border leaves 704 x 560. At 4:3, a width of
// 704 gives a height of 528, centred as top 24 = (576 - 528) / 2 and bottom 552, with left 8 and
// right 712.
TEST(WindowLessMan, LaysThePictureOutInsideItsBorderBand)
{
    Hosted h(QSize(720, 576));
    h.man.SetBorderColor(clRed);
    h.man.SetWinBorderWidth(8);
    h.man.SetAspect(4, 3);
    const EdgeRect expected{8, 24, 712, 552};
    EXPECT_EQ(h.man.WindowRect(), expected);
    // The renderer's destination must be the same rectangle as WindowRect, so the picture lands
    // inside the band.
    const RECT destination = h.man.Renderer()->VideoDestination();
    EXPECT_EQ(EdgeRect({destination.left, destination.top, destination.right, destination.bottom}), expected);
    EXPECT_EQ(h.man.ClippingWindow(), &h.panel);

    // The band: border colour for 8 pixels around the picture, the panel's own colour beyond.
    const QImage shown = h.panel.grab().toImage();
    const QColor red(255, 0, 0);
    // The band covers rows 16 to 23 above the picture, and row 15 is already the panel's colour.
    EXPECT_EQ(shown.pixelColor(360, 24 - 1), red);
    EXPECT_EQ(shown.pixelColor(360, 24 - 8), red);
    EXPECT_EQ(shown.pixelColor(360, 24 - 9), KPanelColor);
    EXPECT_EQ(shown.pixelColor(0, 0), KPanelColor);
    // At the sides the picture starts at x = 8, so the 8-pixel band fills columns 0 to 7 up to the
    // panel's edge.
    EXPECT_EQ(shown.pixelColor(3, 300), red) << "at the sides the band reaches the panel's edge";
    // Below, the band covers rows 552 to 559; row 575 is the panel's own colour.
    EXPECT_EQ(shown.pixelColor(360, 552 + 7), red);
    EXPECT_EQ(shown.pixelColor(360, 575), KPanelColor);
    EXPECT_EQ(shown.pixelColor(360, 300), QColor(Qt::black)) << "the renderer's surface, no picture yet";

    // Unknown aspect: the whole panel inside the border.
    h.man.SetAspect(0, 0);
    // With a 0:0 aspect the picture is not fitted: it fills the panel inside the 8-pixel border.
    EXPECT_EQ(h.man.WindowRect(), EdgeRect({8, 8, 712, 568}));
    // The border width takes effect at once; resizing the panel lays out again.
    h.man.SetAspect(4, 3);
    h.man.SetWinBorderWidth(0);
    // With no border, 720 wide at 4:3 gives a height of 540, centred at top (576 - 540) / 2 = 18
    // and bottom 558.
    EXPECT_EQ(h.man.WindowRect(), EdgeRect({0, 18, 720, 558}));
    h.panel.resize(1000, 500);
    // For a 500-high panel, 4:3 gives a width of 666, centred at (1000 - 666) / 2 = 167, so the
    // panel's resize alone causes the new layout.
    EXPECT_EQ(h.man.WindowRect(), EdgeRect({167, 0, 833, 500}));
    h.man.SetBorderColor(clYellow);
    // With a zero-width border, x = 100 lies left of the picture, so no band paints there even in
    // the new colour.
    EXPECT_EQ(h.panel.grab().toImage().pixelColor(100, 250), KPanelColor);
}

// Clearing removes both the picture and the band and drops the renderer's clipping window;
// repainting does not bring them back, and only Layout does.
TEST(WindowLessMan, ClearingShowsThePanelEmptyUntilTheNextLayout)
{
    Hosted h(QSize(400, 300));
    h.man.SetBorderColor(clRed);
    h.man.SetAspect(4, 3);
    h.man.ClearVideoControl();
    const QImage cleared = h.panel.grab().toImage();
    EXPECT_EQ(cleared.pixelColor(200, 150), KPanelColor) << "no picture";
    EXPECT_EQ(cleared.pixelColor(2, 2), KPanelColor) << "no band";
    EXPECT_EQ(h.man.Renderer()->VideoClippingWindow(), nullptr);
    h.man.PaintVideo();
    EXPECT_EQ(h.panel.grab().toImage().pixelColor(200, 150), KPanelColor) << "still empty when repainted";

    h.man.Layout();
    const QImage shown = h.panel.grab().toImage();
    EXPECT_EQ(shown.pixelColor(200, 150), QColor(Qt::black));
    EXPECT_EQ(h.man.ClippingWindow(), &h.panel);
}

TEST(WindowLessMan, FullScreenMovesThePictureToTheSurfaceAndBack)
{
    Hosted h(QSize(640, 360));
    h.man.SetAspect(16, 9);
    h.man.SetFullBorderWidth(10);
    h.man.SetBorderColor(clRed);
    h.Action("iaTimerInterval")->SetFromText("60");
    // The surface is expected to cover the whole screen the panel is on.
    const QRect screen = h.panel.screen()->geometry();

    h.Check("caFullscreen")->SetChecked(true);
    Tplaque &surface = *h.man.FullScreenSurface();
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(surface.geometry(), screen);
    // Full screen fits the picture with the full-screen border width of 10, not the window's
    // border width.
    const EdgeRect fitted = FitToAspect(16, 9, {0, 0, screen.width(), screen.height()}, 10, true);
    EXPECT_EQ(h.man.FullScreenRect(), fitted);
    EXPECT_EQ(h.man.ClippingWindow(), &surface);
    // The coloured shape around the picture is the fitted rectangle grown by the 10-pixel band on
    // each side.
    EXPECT_EQ(surface.Shape->geometry(), fitted.ToQRect().adjusted(-10, -10, 10, 10));
    EXPECT_EQ(surface.Shape->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_TRUE(surface.PanelQuit->isVisible());
    EXPECT_EQ(surface.PanelQuit->text(), "Alt+Enter to exit from Full Screen mode");
    // The 60 ms hint timer has fired well within the 200 ms of events processed here.
    ProcessEventsFor(200);
    EXPECT_FALSE(surface.PanelQuit->isVisible()) << "the hint goes when its timer fires";
    EXPECT_EQ(h.Check("caFullscreen")->Caption(), "Quit fullscreen");

    // The window layout is left alone meanwhile.
    const EdgeRect windowRect = h.man.WindowRect();
    h.panel.resize(500, 500);
    EXPECT_EQ(h.man.WindowRect(), windowRect);
    h.Check("caFullscreen")->SetChecked(false);
    EXPECT_FALSE(surface.isVisible());
    EXPECT_EQ(h.man.ClippingWindow(), &h.panel);
    EXPECT_EQ(h.man.WindowRect(), FitToAspect(16, 9, {0, 0, 500, 500}, h.man.WinBorderWidth(), true));
    // Lets the display change that leaving full screen posted be handled before the next step.
    ProcessEventsFor(20); // the posted display change is handled

    // A click on the hint takes it away at once.
    h.Action("iaTimerInterval")->SetFromText("60000");
    h.Check("caFullscreen")->SetChecked(true);
    ASSERT_TRUE(surface.PanelQuit->isVisible());
    // A release on the hint hides it and stops its timer, so it cannot fire later.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(surface.PanelQuit, &release);
    EXPECT_FALSE(surface.PanelQuit->isVisible());
    EXPECT_FALSE(h.man.HintTimer()->isActive());
    h.Check("caFullscreen")->SetChecked(false);

    // With no hint time the hint is not shown at all.
    h.Action("iaTimerInterval")->SetFromText("0");
    h.Check("caFullscreen")->SetChecked(true);
    EXPECT_FALSE(surface.PanelQuit->isVisible());
    // Closing the surface directly must uncheck the action and move the picture back to the panel.
    surface.close();
    EXPECT_FALSE(surface.isVisible());
    EXPECT_FALSE(h.Check("caFullscreen")->Checked()) << "closing the surface leaves full screen";
    EXPECT_FALSE(h.man.FullScreen());
    EXPECT_EQ(h.man.ClippingWindow(), &h.panel);
}

TEST(WindowLessMan, TheDetachedWindowHostsThePictureUntilItIsClosed)
{
    Hosted h(QSize(640, 360));
    h.man.SetAspect(4, 3);
    h.Action("raPreviewSave")->SetFromText("(20, 30, 420, 330)");
    TCheckAction &detach = *h.Check("caPreviewform");
    detach.SetChecked(true);
    QWidget &preview = *h.man.PreviewForm();
    EXPECT_TRUE(preview.isVisible());
    // The shown bounds come from "(20, 30, 420, 330)", that is 400 x 300 at (20, 30).
    EXPECT_EQ(preview.geometry(), QRect(20, 30, 400, 300));
    EXPECT_EQ(h.man.VideoControl(), &preview);
    EXPECT_EQ(h.man.ClippingWindow(), &preview);
    // Detached, the picture is fitted to the form's 400 x 300 area, using the window border width.
    EXPECT_EQ(h.man.WindowRect(), FitToAspect(4, 3, {0, 0, 400, 300}, h.man.WinBorderWidth(), true));
    EXPECT_EQ(detach.Caption(), "Embed the video");

    // The form is moved before it is closed; reopening it must bring back this geometry, so the
    // bounds are taken at close.
    preview.setGeometry(60, 70, 480, 360);
    preview.close();
    EXPECT_FALSE(detach.Checked()) << "closing the window embeds the video again";
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(h.man.VideoControl(), &h.panel);
    EXPECT_EQ(h.man.ClippingWindow(), &h.panel);
    EXPECT_EQ(h.man.WindowRect(), FitToAspect(4, 3, {0, 0, 640, 360}, h.man.WinBorderWidth(), true));
    detach.SetChecked(true);
    EXPECT_EQ(preview.geometry(), QRect(60, 70, 480, 360)) << "the window comes back where it was left";
    // Embeds the video again so the test ends with the form hidden.
    detach.SetChecked(false);
}

// Deleting the host must leave the manager with no window or video control, and later layout and
// paint calls must set no clipping window.
TEST(WindowLessMan, ForgetsAHostThatIsDestroyed)
{
    TWindowLessMan man;
    man.Loaded();
    auto *panel = new QWidget;
    panel->resize(320, 240);
    panel->show();
    man.SetWindow(panel);
    EXPECT_EQ(man.VideoControl(), panel);
    delete panel;
    EXPECT_EQ(man.window(), nullptr);
    EXPECT_EQ(man.VideoControl(), nullptr);
    man.SetAspect(4, 3); // lays out nothing, harmlessly
    man.PaintVideo();
    EXPECT_EQ(man.Renderer()->VideoClippingWindow(), nullptr);
}
