// The button bar lays its members out in one row; its buttons follow their actions.
#include "framework/KSBar.h"
#include "framework/ActionCatalogue.h"
#include "framework/CheckAction.h"
#include "framework/KSActionList.h"
#include "framework/KSImgBtn.h"
#include "framework/KSSeparator.h"
#include "support/ProcessEvents.h"
#include "support/QStringPrinter.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace
{

// Gathers each widget's x in list order, so the result can be compared with the expected lefts.
QList<int> Lefts(const QList<QWidget *> &widgets)
{
    QList<int> lefts;
    for (const QWidget *w : widgets)
        lefts << w->x();
    return lefts;
}

// Each case lays out a 200-wide bar from separators of the given widths.
TEST(KSBar, LaysItsMembersOutInOneRowFromTheAlignedEdge)
{
    const struct {
        const char *what;
        TKSBar::TAlignment alignment;
        int margin, spacing, minWidth;
        QList<int> widths;
        QList<int> lefts, shownWidths;
    } cases[] = {
        {"left", TKSBar::taLeftJustify, 3, 2, 0, {28, 10, 28}, {3, 33, 45}, {28, 10, 28}},
        {"right", TKSBar::taRightJustify, 3, 2, 0, {28, 10, 28}, {200 - 76 + 3, 157, 169}, {28, 10, 28}},
        {"centre", TKSBar::taCenter, 0, 0, 0, {28, 28}, {72, 100}, {28, 28}},
        {"centre, odd excess", TKSBar::taCenter, 1, 0, 0, {27, 28}, {72, 99}, {27, 28}},
        {"wider than the bar, centred",
         TKSBar::taCenter,
         0,
         0,
         0,
         {100, 100, 60},
         {-30, 70, 170},
         {100, 100, 60}},
        {"minimum width", TKSBar::taLeftJustify, 0, 1, 20, {28, 8}, {0, 29}, {28, 20}},
    };
    for (const auto &c : cases) {
        QWidget window;
        TKSBar bar(&window);
        bar.resize(200, 32);
        for (int width : c.widths)
            bar.AddSeparator(width);
        // No events are processed before the check, so these setters lay the members out at once.
        bar.SetButtonMargin(c.margin);
        bar.SetButtonSpacing(c.spacing);
        bar.SetButtonMinWidth(c.minWidth);
        bar.SetButtonTop(2);
        bar.SetAlignment(c.alignment);
        const QList<QWidget *> members = bar.Members();
        EXPECT_EQ(Lefts(members), c.lefts) << c.what;
        for (qsizetype i = 0; i < members.size(); ++i) {
            EXPECT_EQ(members[i]->width(), c.shownWidths[i]) << c.what;
            EXPECT_EQ(members[i]->geometry().top(), 2) << c.what;
            EXPECT_EQ(members[i]->height(), 28) << c.what;
        }
    }
}

TEST(KSBar, AWiderMemberMovesTheOnesAfterItButNotTheWindowsOtherControls)
{
    QWidget window;
    TKSBar bar(&window);
    bar.resize(400, 32);
    // The label is a child of the window but is never added to the bar.
    auto *label = new QLabel("not a member", &window);
    label->setGeometry(5, 50, 80, 20);
    TKSImgBtn *first = bar.AddButton(nullptr);
    TKSSeparator *separator = bar.AddSeparator(8);
    TKSImgBtn *last = bar.AddButton(nullptr);
    window.show();
    ProcessEventsFor(20);
    // Two 28-wide buttons around an 8-wide separator give lefts of 0, 28 and 36.
    EXPECT_EQ(Lefts(bar.Members()), QList<int>({0, 28, 36}));
    EXPECT_TRUE(bar.Candidates().contains(label));
    EXPECT_FALSE(bar.Members().contains(label));

    // Widening the separator moves the last button to 28+50 = 78, while the resized label keeps
    // its place.
    separator->resize(50, separator->height());
    label->resize(120, 20);
    ProcessEventsFor(20);
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(last->x(), 78);
    EXPECT_EQ(label->geometry(), QRect(5, 50, 120, 20));

    // A deleted member drops out of Members and the row closes up.
    delete separator;
    ProcessEventsFor(20);
    EXPECT_EQ(Lefts(bar.Members()), QList<int>({0, 28}));
}

TEST(KSImgBtn, ShowsItsActionsImageHintAndStateAndRunsIt)
{
    TKSActionList list(nullptr);
    // The catalogue supplies caAbout along with its F11 shortcut.
    ActionCatalogue::CreateActions(list, ActionCatalogue::List::am);
    auto *about = qobject_cast<TCheckAction *>(list.FindByInternalId("caAbout"));
    about->SetFalseCaption("About");
    about->SetFalseHint("Show the about page");
    int applied = 0;
    about->OnAfterTrueApply = [&] { ++applied; };
    QWidget window;
    TKSBar bar(&window);
    TKSImgBtn *button = bar.AddButton(about);
    ProcessEventsFor(20);
    // The tooltip is the hint followed by the shortcut in parentheses.
    EXPECT_EQ(button->toolTip(), "Show the about page (F11)");
    EXPECT_EQ(button->text(), "") << "no caption by default";
    EXPECT_EQ(button->KeptCaption(), "About");

    // A click checks the action and runs its after-apply hook exactly once.
    button->click();
    EXPECT_TRUE(about->Checked());
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(button->isChecked());
    // A state set on the action is passed back to the button.
    about->SetChecked(false);
    EXPECT_FALSE(button->isChecked());

    button->SetShowCaption(true);
    ProcessEventsFor(20);
    EXPECT_EQ(button->text(), "About");
    about->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
