// The application manager: its pages over a real window, the macro lines they record, the close
// links clicked with the mouse, the help and script windows, and the window's bounds.
#include "framework/AboutFrame.h"
#include "framework/CheckAction.h"
#include "framework/KSAppliMan.h"
#include "framework/LinkEdit.h"
#include "framework/MacroRecorder.h"
#include "framework/PagePanel.h"
#include "framework/ProgramIdentity.h"
#include "framework/RectAction.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTextBlock>
#include <QToolTip>

#include <gtest/gtest.h>

namespace
{

// Height passed to SetWinControl; pages cover the host below it, e.g. 600 - 32 = 568 high.
constexpr int BarHeight = 32;

// Each test starts from a loaded manager over an 800x600 host, with a 300x200 options frame and an
// about frame installed before the host is shown.
class AppliMan : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        am.Loaded();
        host.resize(800, 600);
        am.SetWinControl(&host, BarHeight);
        options = new QFrame;
        // A fixed size keeps the centring arithmetic in the tests at 300x200.
        options->setFixedSize(300, 200);
        am.SetOptionsFrame(options);
        am.SetAboutFrame(new TAboutFrame);
        host.show();
    }
    // MacroTarget is global and points at this fixture's lines; clearing it keeps later code from
    // writing into a destroyed list.
    void TearDown() override { MacroTarget = nullptr; }

    // Assumes the id exists and names a TCheckAction; there is no null check.
    TCheckAction &Check(const char *name) { return *qobject_cast<TCheckAction *>(am.FindByInternalId(name)); }
    QWidget *Panel(QWidget *frame) { return frame->parentWidget(); }
    // A page counts as shown only when both the frame and its panel are visible.
    bool Shown(QWidget *frame) { return frame->isVisible() && Panel(frame)->isVisible(); }

    // A press and release of the left button on the middle of the shown character `position`.
    static void ClickCharacter(TLinkEdit &edit, int position, QEvent::Type type = QEvent::MouseButtonRelease)
    {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        const QRect gap = edit.cursorRect(cursor);
        cursor.setPosition(position + 1);
        // x is halfway between the cursor positions before and after the character, i.e. the
        // glyph's middle: lefts 40 and 48 give 44.
        const QPointF at((gap.left() + edit.cursorRect(cursor).left()) / 2.0, gap.center().y());
        const QPointF global = edit.viewport()->mapToGlobal(at);
        // A move with no buttons pressed only hovers, which drives the tooltip and cursor checks.
        if (type == QEvent::MouseMove) {
            QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(edit.viewport(), &move);
            return;
        }
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        // Press then release both go to the viewport, where the text edit takes its mouse events.
        QCoreApplication::sendEvent(edit.viewport(), &press);
        QCoreApplication::sendEvent(edit.viewport(), &release);
    }

    TKSAppliMan am;
    QWidget host;
    QFrame *options = nullptr;
    QStringList lines;
};

TEST_F(AppliMan, PagesExcludeEachOtherAndOnlyTheUsersOwnChangesAreRecorded)
{
    Check("caOptions").SetChecked(true);
    ASSERT_TRUE(Shown(options));
    // Recording starts only after the options page is opened, so that setup step leaves no line.
    MacroTarget = &lines;
    // Opening About must uncheck Options, since only one page shows at a time.
    Check("caAbout").trigger(); // F11
    EXPECT_FALSE(Check("caOptions").Checked());
    EXPECT_FALSE(Shown(options));
    EXPECT_TRUE(Shown(am.AboutFrame()));
    // The panel spans the host below the bar: 0, 32, 800 wide, 568 high.
    EXPECT_EQ(Panel(am.AboutFrame())->geometry(), QRect(0, BarHeight, 800, 600 - BarHeight));
    Check("caAbout").trigger(); // F11 again
    EXPECT_FALSE(Check("caAbout").Checked());
    EXPECT_FALSE(Shown(am.AboutFrame()));
    EXPECT_FALSE(Shown(options));
    // The script window's action is never recorded.
    Check("caScript").trigger();
    Check("caScript").trigger();
    // Only the two About toggles were recorded; the two caScript triggers added nothing.
    EXPECT_EQ(lines, QStringList({"    setAbout(True);", "    setAbout(False);"}));
}

TEST_F(AppliMan, ClickHereOnTheSettingsPageClosesItAndUnchecksItsMenuEntry)
{
    QMenu menu;
    menu.addAction(&Check("caOptions"));
    Check("caOptions").SetChecked(true);
    TLinkEdit &link = *am.OptionsCloseLink();
    // The link sits 16 px in from the bottom right of the 300x200 frame: 300-16-180 = 104,
    // 200-16-40 = 144.
    EXPECT_EQ(link.geometry(), QRect(300 - 16 - 180, 200 - 16 - 40, 180, 40));
    const QString shown = link.document()->toPlainText();
    // +3 lands inside the words "click here". If the text is missing, indexOf gives -1 and here is
    // 2, which the next assertion rejects.
    const int here = int(shown.indexOf("click here")) + 3;
    ASSERT_GT(here, 3) << shown.toStdString();
    ClickCharacter(link, here, QEvent::MouseMove);
    EXPECT_EQ(QToolTip::text(), TKSAppliMan::CloseLinkHint);
    EXPECT_EQ(link.viewport()->cursor().shape(), Qt::PointingHandCursor);
    ClickCharacter(link, 1); // "Type": no link, nothing happens
    EXPECT_TRUE(Check("caOptions").Checked());
    // Clicking the link unchecks the shared action, so the menu entry built on that same action is
    // unchecked too.
    ClickCharacter(link, here);
    EXPECT_FALSE(Check("caOptions").Checked());
    EXPECT_FALSE(menu.actions().first()->isChecked());
    EXPECT_FALSE(Shown(options));
}

TEST_F(AppliMan, TheAboutPageIsRebuiltOnEachShowing)
{
    Check("caAbout").SetChecked(true);
    TAboutFrame &about = *am.AboutFrame();
    EXPECT_EQ(about.TitleLabel()->text(), ProgramIdentity::Title());
    // Shown without any used libraries, the text has no "It uses" sentence and three links.
    EXPECT_FALSE(about.InformationLabel()->RichText().contains("It uses"));
    EXPECT_EQ(about.InformationLabel()->Links().size(), 3u) << "home page, documentation, forum";
    // The author in bold.
    bool boldAuthor = false;
    // Walks every block and fragment, looking for the maker's name in bold.
    for (auto it = about.InformationLabel()->document()->begin(); it.isValid(); it = it.next())
        for (auto f = it.begin(); !f.atEnd(); ++f)
            boldAuthor |= f.fragment().text() == ProgramIdentity::Maker() &&
                          f.fragment().charFormat().fontWeight() == QFont::Bold;
    EXPECT_TRUE(boldAuthor);
    Check("caAbout").SetChecked(false);

    am.TitreUses = {"FFmpeg", "Qt"};
    am.UrlUses = {"https://ffmpeg.org/", "https://www.qt.io/"};
    // Checking again after setting TitreUses and UrlUses must rebuild the text with the two extra
    // links, listed after the first three.
    Check("caAbout").SetChecked(true);
    EXPECT_TRUE(
        TLinkEdit::PlainText(about.InformationLabel()->RichText()).contains("It uses FFmpeg, Qt.\r\n"));
    const auto &links = about.InformationLabel()->Links();
    ASSERT_EQ(links.size(), 5u);
    EXPECT_EQ(links[3].target, "https://ffmpeg.org/");
    EXPECT_EQ(links[4].kind, TLinkEdit::LinkKind::Url);
    EXPECT_EQ(about.CloseLink()->document()->toPlainText(), "Type F11 to close this page or click here.");
}

TEST_F(AppliMan, PanelsCoverTheWindowBelowTheBarWithTheirFrameCentred)
{
    Check("caOptions").SetChecked(true);
    const struct {
        QSize host;
        QPoint frame;
    } cases[] = {
        {{801, 601}, {(801 - 300) / 2, (601 - BarHeight - 200) / 2}},
        {{295, 230}, {-2, -1}}, // larger than the panel: the excess is shared, truncated toward zero
    };
    for (const auto &c : cases) {
        host.resize(c.host);
        EXPECT_EQ(Panel(options)->geometry(), QRect(QPoint(0, BarHeight), c.host - QSize(0, BarHeight)));
        EXPECT_EQ(options->pos(), c.frame) << c.host.width();
    }
}

TEST_F(AppliMan, HelpAndScriptWindowsFollowTheirActionsAndTheirCloseBoxUnchecksThem)
{
    for (const char *name : {"caHelp", "caScript"}) {
        QWidget window;
        if (QString(name) == "caHelp")
            am.SetHelpForm(&window);
        else
            am.SetScriptForm(&window);
        Check(name).SetChecked(true);
        EXPECT_TRUE(window.isVisible()) << name;
        window.close();
        EXPECT_FALSE(Check(name).Checked()) << name;
        Check(name).SetChecked(true);
        Check(name).SetChecked(false);
        EXPECT_FALSE(window.isVisible()) << name;
    }
}

TEST_F(AppliMan, TheWindowTakesTheStoredBoundsUnlessNoScreenShowsThem)
{
    // Setting this action's value moves the host window; TRect is left, top, right, bottom, so
    // {50, 60, 550, 460} gives a 500x400 window.
    auto &bounds = *qobject_cast<TRectAction *>(am.FindByInternalId("raFormSave"));
    const QRect screen = host.screen()->availableGeometry();
    host.setGeometry(10, 20, 400, 300);
    // Where a 400x300 window lands when centred on the screen's available area, using integer
    // division.
    const QRect centred(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2,
                        400, 300);
    const struct {
        const char *what;
        TRect stored;
        QRect expected;
    } cases[] = {
        {"on screen", {50, 60, 550, 460}, {50, 60, 500, 400}},
        {"partly on screen", {-100, -50, 300, 250}, {-100, -50, 400, 300}},
        {"no screen shows it", {screen.right() + 1000, 0, screen.right() + 1400, 300}, centred},
        {"empty: unchanged", {10, 10, 10, 300}, centred},
    };
    for (const auto &c : cases) {
        bounds.SetValue(c.stored);
        EXPECT_EQ(host.geometry(), c.expected) << c.what;
    }
}

} // namespace
