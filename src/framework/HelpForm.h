#pragma once

#include <QWidget>

class QMenu;
class QPlainTextEdit;
class QTabWidget;
class TAbstractListObjet;
class TCustomKSActionList;
class TLinkEdit;
class TObjetListBox;
struct TSortIndex;

// The help window: one tab per group of action lists, each with the sortable list of its
// actions; on the right, the selected action's script name and shortcut, hint, script
// procedures, command-line syntax and comments. Double-clicking an entry runs its action as a
// menu entry would. Created hidden; caHelp shows and hides it. UI thread only.
class THelpForm : public QWidget
{
    Q_OBJECT
  public:
    explicit THelpForm(QWidget *parent = nullptr);

    // Adds the actions of `list` to the page named `name`, creating the page the first time.
    void AddHelpPage(const QString &name, const TCustomKSActionList &list);
    // The list box of the page named `name`; none when there is no such page.
    TObjetListBox *ListBox(const QString &name) const;
    // Gives every page's list the order and re-sorts it.
    void SortBy(const TSortIndex &index);
    // Shows the details of the list's selected entry; nothing when none is selected.
    void ShowDetails(TObjetListBox *listBox);
    // Runs the action of the list's selected entry.
    void ExecuteSelected(TObjetListBox *listBox);

    QTabWidget *pc;
    TLinkEdit *leName, *leHint, *leSwitch, *leCommentaire;
    QPlainTextEdit *leSyntaxe;
    QMenu *pmenu;

  protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

  private:
    TObjetListBox *NewPage(const QString &name);
    void CreateDetails();
    void CreateMenu();
    TObjetListBox *ShownListBox() const;
};
