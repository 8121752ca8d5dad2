// The main window's start and end as a user meets them: shown for real on a program folder with
// portable preferences, closed by each way there is, and started again on the same folder.
#include "GrabWindow.h"

#include "files/FichierMan.h"
#include "framework/HelpForm.h"
#include "framework/KSAppliMan.h"
#include "framework/KSBar.h"
#include "framework/ObjetListBox.h"
#include "framework/RectAction.h"
#include "support/MediaFacts.h"
#include "support/ProcessEvents.h"
#include "support/TestMedia.h"

#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

namespace
{

// Each test works on a program folder of its own, started and closed like the real program, with
// its preferences kept in that folder.
class StartAndClose : public ProgramFolderTest
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        NewProgramFolder();
    }
    // The program is released by destroying the window.
    void ReleaseProgram() override { form.reset(); }

    // The program started again on the folder: a new window, given `commandLine`, shown.
    void Start(const QStringList &commandLine = {}, const std::function<void(TShowForm &)> &beforeShow = {})
    {
        // The old window is destroyed before the new one is built on the same folder, so the two
        // never overlap.
        form.reset();
        form = std::make_unique<TShowForm>(folder, FreshRegistry());
        form->Switch().CommandLine = commandLine;
        // The hook runs before show(), so anything it installs is in place when the starting
        // window opens its videos.
        if (beforeShow)
            beforeShow(*form);
        form->show();
        // Lets the start's queued work finish before the test looks.
        ProcessEventsFor(100);
    }

    template <class A> A &Get(const char *name, L list)
    {
        // The action is looked up by its internal id in the given list and must have the requested
        // type.
        auto *action = dynamic_cast<A *>(form->ActionList(list).FindByInternalId(name));
        EXPECT_NE(action, nullptr) << name;
        return *action;
    }

    std::unique_ptr<TShowForm> form;
};

TEST_F(StartAndClose, TheFirstStartIsCentredAndAMovedWindowReopensWhereItWasLeft)
{
    // A window smaller than the test screen, which the platform would otherwise push onto it.
    Start({}, [](TShowForm &f) { f.resize(600, 400); });
    // The first start centres the window in the available area: for a 600-wide window on a
    // 1000-wide area, the left edge is 200 in from the area's left.
    const QRect screen = form->screen()->availableGeometry();
    const QSize size = form->size();
    EXPECT_EQ(form->geometry(), QRect(screen.topLeft() + QPoint((screen.width() - size.width()) / 2,
                                                                (screen.height() - size.height()) / 2),
                                      size));
    const QRect moved(37, 41, 900, 600);
    form->setGeometry(moved);
    ProcessEventsFor(20);
    form->close();
    EXPECT_FALSE(form->isVisible());

    Start();
    // The second start restores the moved geometry.
    EXPECT_EQ(form->geometry(), moved);
    // raFormSave stores the window as left, top, right, bottom: 37 + 900 = 937 and 41 + 600 = 641.
    EXPECT_EQ(Get<TRectAction>("raFormSave", L::am).Value(), (TRect{37, 41, 937, 641}));
}

TEST_F(StartAndClose, EveryWayOfClosingSavesThePreferences)
{
    const struct {
        const char *how;
        std::function<void(TShowForm &)> close;
    } cases[] = {
        {"/q", [](TShowForm &f) { f.Switch().Run({"/q"}); }},
        {"/quit", [](TShowForm &f) { f.Switch().Run({"/quit"}); }},
        {"close box", [](TShowForm &f) { f.close(); }},
        {"Quit (Alt+F4)", [](TShowForm &f) { f.ActionList(L::am).FindByInternalId("naQuit")->trigger(); }},
    };
    // Starting at 40 and adding one per case gives each way of closing its own value, 41 to 44, so
    // a leftover value cannot pass.
    int number = 40;
    for (const auto &c : cases) {
        // Each way of closing gets a new folder, so only that way could have saved the number.
        NewProgramFolder();
        Start();
        Get<TIntegerAction>("iaNextNum", L::gpal).SetValue(++number);
        c.close(*form);
        ProcessEventsFor(20);
        EXPECT_FALSE(form->isVisible()) << c.how;
        Start();
        EXPECT_EQ(Get<TIntegerAction>("iaNextNum", L::gpal).Value(), number) << c.how;
    }
}

// The last video is reopened at start, unless the command line opens one: then only that opens.
TEST_F(StartAndClose, AVideoOnTheCommandLineOpensAloneWithoutTheLastOneFirst)
{
    const QString last = TestMedia::Path(MediaFacts::H264Aac.file);
    const QString asked = TestMedia::Path(MediaFacts::Mpeg2Ps.file);
    QStringList opened;
    const auto recordOpening = [&opened](TShowForm &f) {
        f.ficman->OnOpenFile = [&opened, &f](const QString &path) {
            opened << path;
            return f.ficmanOpenFile(path);
        };
    };
    // This start makes the H.264 file the last video opened.
    Start({"/o=" + last});
    ASSERT_EQ(form->Session().VideoPath(), last);
    form->close();

    // The hook records each opening; only the file asked for on the command line opens, not the
    // last one before it.
    Start({"/o=" + asked}, recordOpening);
    EXPECT_EQ(opened, QStringList({asked}));
    EXPECT_EQ(form->Session().VideoPath(), asked);
    form->close();

    opened.clear();
    // Without a command line, the start reopens the last video, which is now the one asked for
    // before.
    Start({}, recordOpening);
    EXPECT_EQ(opened, QStringList({asked}));
}

TEST_F(StartAndClose, TheButtonBarRunsItsActionsAndTheSettingsPageCoversTheWindowBelowIt)
{
    Start();
    const QList<QWidget *> buttons = form->ButtonBar->Members();
    // The bar holds 24 members: 20 buttons and 4 separators.
    EXPECT_EQ(buttons.size(), 24) << "20 buttons and 4 separators";
    EXPECT_EQ(form->ButtonBar->geometry(), QRect(0, 0, form->centralWidget()->width(), 32));
    EXPECT_EQ(buttons.last()->geometry().right() + 1, form->centralWidget()->width() - 20)
        << "the separators share the width the buttons leave";
    // The options button is the third member from the end of the bar.
    auto *options = qobject_cast<QToolButton *>(buttons[buttons.size() - 3]);
    ASSERT_NE(options, nullptr);
    options->click();
    EXPECT_TRUE(Get<TCheckAction>("caOptions", L::am).Checked());
    QWidget *page = form->am->OptionsFrame();
    EXPECT_TRUE(page->isVisible());
    // The settings page's parent begins at 32, just under the 32-pixel bar.
    EXPECT_EQ(page->parentWidget()->geometry().top(), 32);
    options->click();
    EXPECT_FALSE(page->isVisible());
}

// Once shown, the help window lists the main window's actions on "Kestrin" and the script
// window's on "Scripts"; F1's action shows it and its close box hides it again.
TEST_F(StartAndClose, TheHelpWindowListsEveryActionOnItsPageAndTheHelpCommandShowsIt)
{
    Start();
    const auto helpForms = form->findChildren<THelpForm *>();
    ASSERT_EQ(helpForms.size(), 1);
    THelpForm &help = *helpForms.first();
    // The help window has two pages, "Kestrin" and "Scripts".
    ASSERT_EQ(help.pc->count(), 2);
    EXPECT_EQ(help.pc->tabText(0), "Kestrin");
    EXPECT_EQ(help.pc->tabText(1), "Scripts");
    // Adds up the actions of the given lists; each help page must list exactly that many entries.
    const auto actionCount = [&](std::initializer_list<L> lists) {
        int count = 0;
        for (L which : lists)
            count += int(form->ActionList(which).Actions().size());
        return count;
    };
    EXPECT_EQ(help.ListBox("Kestrin")->count(),
              actionCount({L::am, L::gpal, L::vidman, L::audman, L::NavMan, L::ficman}));
    EXPECT_EQ(help.ListBox("Scripts")->count(), actionCount({L::ficman_script, L::al_script}));
    auto &caHelp = Get<TCheckAction>("caHelp", L::am);
    EXPECT_FALSE(help.isVisible());
    // Checking caHelp shows the help window, and its close box unchecks the action again.
    caHelp.SetChecked(true);
    EXPECT_TRUE(help.isVisible());
    help.close();
    EXPECT_FALSE(caHelp.Checked());
}

} // namespace
