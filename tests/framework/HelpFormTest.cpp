// The help window over real action lists: its pages, the orders of its sort menu, the details of
// the selected action, a double-click running the action, and the comments every action carries.
#include "framework/HelpForm.h"
#include "framework/ActionCatalogue.h"
#include "framework/ActionObjet.h"
#include "framework/CheckAction.h"
#include "framework/KSActionList.h"
#include "framework/KSAppliMan.h"
#include "framework/LinkEdit.h"
#include "framework/NopeAction.h"
#include "framework/ObjetListBox.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace
{

using L = ActionCatalogue::List;

// One command to build; an empty shortcut or switch means it has none.
struct Sample {
    const char *scriptName;
    const char *shortCut;
    const char *switchName;
};

// Four commands: with shortcut and switch, with a switch only, with a shortcut only, with neither.
const Sample KSamples[] = {
    {"Beta", "Ctrl+B", "b"}, {"Alpha", "", "z"}, {"Gamma", "F2", ""}, {"Delta", "", ""}};

class HelpForm : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Each sample becomes a nop action named "na" plus its script name, with a comment and
        // hint derived from that name so the details tests can predict them.
        for (const Sample &s : KSamples) {
            auto *action = new TNopeAction(QStringLiteral("na") + s.scriptName, &list);
            action->ScriptName = s.scriptName;
            action->Switch = s.switchName;
            action->SetShortCut(TextToShortCut(s.shortCut));
            action->Comments = {QStringLiteral("What %1 does.").arg(s.scriptName)};
            action->SetHint(QStringLiteral("Hint of %1").arg(s.scriptName));
        }
        help.AddHelpPage("Kestrin", list);
    }

    TObjetListBox &Box(const char *page = "Kestrin") { return *help.ListBox(page); }
    QStringList Rows(const char *page = "Kestrin")
    {
        QStringList rows;
        for (int row = 0; row < Box(page).count(); ++row)
            rows << Box(page).item(row)->text();
        return rows;
    }
    // Finds the caption's row, selects it, then asks the form to fill its detail fields from that
    // box; a missing caption gives row -1.
    void Select(const QString &caption)
    {
        Box().SelectRow(Rows().indexOf(caption));
        help.ShowDetails(&Box());
    }

    TKSActionList list;
    THelpForm help;
};

TEST_F(HelpForm, TheSortMenuOrdersByShortcutOrSwitchThenTheOthersByNameKeepingTheSelection)
{
    const struct {
        int menuEntry;
        QStringList rows;
    } cases[] = {
        {1, {"Beta", "Gamma", "Alpha", "Delta"}}, // Ctrl+B, F2, then the rest by name
        {2, {"Beta", "Alpha", "Delta", "Gamma"}}, // b, z, then the rest by name
        {0, {"Alpha", "Beta", "Delta", "Gamma"}},
    };
    EXPECT_EQ(Rows(), (QStringList{"Alpha", "Beta", "Delta", "Gamma"}));
    EXPECT_EQ(help.pmenu->actions().at(0)->text(), "Alphabetical order");
    EXPECT_EQ(help.pmenu->actions().at(1)->text(), "Sort by Shortcuts");
    EXPECT_EQ(help.pmenu->actions().at(2)->text(), "Sort by Switch");
    // Gamma is selected before sorting; each re-sort must keep it selected and leave its details
    // unchanged.
    Select("Gamma");
    for (const auto &c : cases) {
        help.pmenu->actions().at(c.menuEntry)->trigger();
        EXPECT_EQ(Rows(), c.rows) << c.menuEntry;
        ASSERT_NE(Box().Selected(), nullptr);
        EXPECT_EQ(Box().Selected()->Caption(), "Gamma") << c.menuEntry;
        // The name line is the caption, four spaces, then the shortcut text.
        EXPECT_EQ(TLinkEdit::PlainText(help.leName->RichText()), "Gamma    F2") << c.menuEntry;
    }
}

TEST_F(HelpForm, DetailsShowNameWithShortcutHintDeclarationAndSwitchOrNA)
{
    const struct {
        const char *caption;
        QString name, switchLine;
    } cases[] = {
        {"Beta", "Beta    Ctrl+B", "Switch:    /b"},
        {"Gamma", "Gamma    F2", "Switch:    N/A"},
        {"Delta", "Delta    ", "Switch:    N/A"},
    };
    for (const auto &c : cases) {
        Select(c.caption);
        EXPECT_EQ(TLinkEdit::PlainText(help.leName->RichText()), c.name);
        EXPECT_EQ(TLinkEdit::PlainText(help.leSwitch->RichText()), c.switchLine);
        EXPECT_EQ(help.leHint->RichText(), QStringLiteral("Hint of ") + c.caption);
        EXPECT_EQ(help.leCommentaire->RichText(), QStringLiteral("What %1 does.").arg(c.caption));
        EXPECT_EQ(help.leSyntaxe->toPlainText(), QStringLiteral("procedure %1;").arg(c.caption));
    }
    // The declaration is coloured as in the script editor: the reserved word maroon and bold.
    const QList<QTextLayout::FormatRange> formats =
        help.leSyntaxe->document()->firstBlock().layout()->formats();
    // The format range starting at offset 0 covers "procedure", 9 characters long.
    const auto word =
        std::find_if(formats.begin(), formats.end(), [](const auto &f) { return f.start == 0; });
    ASSERT_NE(word, formats.end());
    EXPECT_EQ(word->length, 9);
    EXPECT_EQ(word->format.foreground().color(), QColor(128, 0, 0));
    EXPECT_EQ(word->format.fontWeight(), QFont::Bold);
}

TEST_F(HelpForm, APageNamedTwiceTakesTheNewActionsInItsOwnList)
{
    TKSActionList more;
    auto *action = new TNopeAction(QStringLiteral("naEpsilon"), &more);
    action->ScriptName = "Epsilon";
    // Adding to a page name that already exists merges into that page, 5 rows in sorted order; a
    // new name makes a second tab with only the new action.
    help.AddHelpPage("Kestrin", more);
    help.AddHelpPage("Scripts", more);
    ASSERT_EQ(help.pc->count(), 2);
    EXPECT_EQ(Rows(), (QStringList{"Alpha", "Beta", "Delta", "Epsilon", "Gamma"}));
    EXPECT_EQ(Rows("Scripts"), QStringList{"Epsilon"});
    // List boxes are named lb1, lb2 in the order their pages were created.
    EXPECT_EQ(Box().objectName(), "lb1");
    EXPECT_EQ(Box("Scripts").objectName(), "lb2");
    // The tooltip counts all 5 rows of the merged page.
    EXPECT_EQ(Box().toolTip(), "one item selected on 5");
}

// The start and stop commands of the macro recorder have no script name: each keeps a row of
// its own under its caption, rather than the second replacing the first.
TEST_F(HelpForm, TheNamelessMacroCommandsKeepARowEach)
{
    TKSActionList macros;
    // The al_script list holds 4 actions; naStartMacro has an empty script name, and the test
    // title says naStopMacro has none either.
    ActionCatalogue::CreateActions(macros, L::al_script);
    help.AddHelpPage("Scripts", macros);
    const TObjetListBox &box = Box("Scripts");
    ASSERT_EQ(box.count(), 4);
    QStringList names;
    for (int row = 0; row < box.count(); ++row)
        names << static_cast<TActionObjet *>(box.Objet(row))->Action()->Name();
    // Sorting makes the check independent of the box's row order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"naExecuteMacro", "naStartMacro", "naStopMacro", "raScriptFormSave"}));
}

TEST(ObjetListBox, AKeyEqualButForCaseReplacesTheRowsEntryAndKeepsItsCaption)
{
    TObjetListBox box;
    int reportedCount = -1;
    box.OnCountsChange = [&](int, int count) { reportedCount = count; };
    // Rows are keyed ignoring case: "KEY" matches "Key", so the third add replaces that entry
    // instead of adding a row.
    box.AddObjet(std::make_unique<TAbstractListObjet>("first", "Key"), false);
    box.AddObjet(std::make_unique<TAbstractListObjet>("other", "apple"), false);
    box.AddObjet(std::make_unique<TAbstractListObjet>("second", "KEY"), false);
    ASSERT_EQ(box.count(), 2);
    // "apple" sorts ahead of "Key", so the order ignores case too; the row keeps the caption
    // "first" but now holds the new object, whose sort text is "KEY".
    EXPECT_EQ(box.item(1)->text(), "first");
    EXPECT_EQ(box.Objet(1)->SortText(), "KEY");
    // The last count reported is 2, the final number of rows.
    EXPECT_EQ(reportedCount, 2);
}

// With KeyDelete, Delete removes the selected rows and selects the row before the topmost one
// removed (the first row when that was the first or second); without it the rows stay.
TEST(ObjetListBox, DeleteRemovesTheSelectedRowsOnlyWithKeyDelete)
{
    const struct {
        bool keyDelete;
        std::vector<int> selected;
        QStringList rows;
        QString current;
    } cases[] = {
        {true, {2, 3}, {"a", "b", "e"}, "b"},
        {true, {1}, {"a", "c", "d", "e"}, "a"},
        {true, {0}, {"b", "c", "d", "e"}, "b"},
        {false, {2}, {"a", "b", "c", "d", "e"}, "c"},
    };
    for (const auto &c : cases) {
        TObjetListBox box;
        box.KeyDelete = c.keyDelete;
        for (const char *name : {"a", "b", "c", "d", "e"})
            box.AddObjet(std::make_unique<TAbstractListObjet>(name, name), false);
        box.clearSelection();
        for (int row : c.selected)
            box.item(row)->setSelected(true);
        // The Current flag moves the current row without replacing the selection made above.
        box.setCurrentRow(c.selected.front(), QItemSelectionModel::Current);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent key(type, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(&box, &key);
        }
        QStringList rows;
        for (int row = 0; row < box.count(); ++row)
            rows << box.item(row)->text();
        EXPECT_EQ(rows, c.rows) << c.selected.front();
        ASSERT_NE(box.Selected(), nullptr);
        EXPECT_EQ(box.Selected()->Caption(), c.current) << c.selected.front();
        // The tooltip follows the number of rows left after the delete.
        EXPECT_EQ(box.toolTip(), QStringLiteral("one item selected on %1").arg(c.rows.size()));
    }
}

// The help page is built over the application manager's own actions, so a double-click on the
// Script row runs caScript: the first pass shows the script window, the second hides it.
TEST(HelpFormWindow, DoubleClickOnScriptOpensAndClosesTheScriptWindowAsF12Does)
{
    TKSAppliMan am;
    am.Loaded();
    QWidget scriptWindow;
    am.SetScriptForm(&scriptWindow);
    THelpForm help;
    help.AddHelpPage("Kestrin", am);
    help.show();
    TObjetListBox &box = *help.ListBox("Kestrin");
    int row = 0;
    while (row < box.count() && box.item(row)->text() != "Script")
        ++row;
    ASSERT_LT(row, box.count());
    // Scrolling first makes sure the row's rectangle lies inside the viewport before clicking its
    // centre.
    box.scrollToItem(box.item(row));
    const QPointF at = box.visualItemRect(box.item(row)).center();
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, box.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &event);
    };
    auto &caScript = *qobject_cast<TCheckAction *>(am.FindByInternalId("caScript"));
    for (bool expected : {true, false}) {
        // Press, release, double-click, release is the sequence a real double-click produces.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
            send(type);
        EXPECT_EQ(caScript.Checked(), expected);
        EXPECT_EQ(scriptWindow.isVisible(), expected);
    }
    EXPECT_EQ(TLinkEdit::PlainText(help.leName->RichText()), "Script    F12");
    // Script's switch line lists three forms: /sc, +sc and -sc.
    EXPECT_EQ(TLinkEdit::PlainText(help.leSwitch->RichText()), "Switch:    /sc +sc -sc");
}

TEST(HelpFormWindow, TheListAndTheDetailsFollowTheWindowsSize)
{
    THelpForm help;
    help.resize(1000, 700);
    help.show();
    // The tabs reach to 8 px above the bottom; the details start at x 335 and stop 8 px from the
    // right edge: 1000 - 335 - 8 = 657.
    EXPECT_EQ(help.pc->height(), 700 - help.pc->y() - 8);
    EXPECT_EQ(help.leName->width(), 1000 - 335 - 8);
    EXPECT_EQ(help.leCommentaire->height(), 700 - help.leCommentaire->y() - 8);
    // Every detail field is as wide as the name line.
    for (QWidget *detail :
         {static_cast<QWidget *>(help.leHint), static_cast<QWidget *>(help.leSyntaxe),
          static_cast<QWidget *>(help.leSwitch), static_cast<QWidget *>(help.leCommentaire)})
        EXPECT_EQ(detail->width(), help.leName->width()) << detail->objectName().toStdString();
}

TEST(ActionComments, EveryActionOfTheCatalogueTellsAUserWhatItDoes)
{
    for (L which :
         {L::am, L::gpal, L::NavMan, L::vidman, L::audman, L::ficman, L::al_script, L::ficman_script}) {
        TKSActionList list;
        ActionCatalogue::CreateActions(list, which);
        for (TCustomAbstractAction *action : list.Actions()) {
            // Comment lines are joined with spaces; the result must end with a full stop and be
            // longer than 15 characters, for every action in every list.
            const QString comment = action->Comments.join(' ');
            EXPECT_TRUE(comment.endsWith('.') && comment.size() > 15)
                << ActionCatalogue::ListName(which).toStdString() << " " << action->Name().toStdString();
        }
    }
}

} // namespace
