#pragma once

#include <QListWidget>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// An order in which an object list can be shown. Only the name takes part in sorting; the two
// descriptions are for menus and hints.
struct TSortIndex {
    QString Name, ShortDescription, LongDescription;
    // The lists' own alphabetical order.
    static const TSortIndex &Default();
};

// An entry of an object list: the caption shown in its row and the text it sorts by.
class TAbstractListObjet
{
  public:
    TAbstractListObjet(const QString &caption, const QString &sortText);
    virtual ~TAbstractListObjet() = default;

    const QString &Caption() const { return caption_; }
    const QString &SortText() const { return sortText_; }
    // The key the entry sorts under: the sort text for the default order, empty for another.
    virtual QString SortKey(const TSortIndex &index) const;

  private:
    QString caption_, sortText_;
};

// A list box that owns its entries and shows them by caption, kept in the order of their sort
// keys. Keys compare without regard to case; an entry whose key is already present takes the
// place of that row's entry. The hint tells how many rows there are and how many are selected.
// UI thread only.
class TObjetListBox : public QListWidget
{
    Q_OBJECT
  public:
    using TonCountsChangeEvent = std::function<void(int iselcount, int icount)>;
    using TonActiveChangeEvent = std::function<void(TAbstractListObjet *actif)>;
    using TAcceptFilter = std::function<bool(const TAbstractListObjet &objet)>;

    explicit TObjetListBox(QWidget *parent = nullptr);
    ~TObjetListBox() override;

    // Adds an entry (refused by AcceptFilter: dropped), selecting its row when `select`.
    void AddObjet(std::unique_ptr<TAbstractListObjet> objet, bool select);
    // Puts every entry back in the order of the current sort index, the selection kept.
    void Resort();
    const TSortIndex &SortIndex() const { return sortIndex_; }
    // Takes effect at the next Resort.
    void SetSortIndex(const TSortIndex &index) { sortIndex_ = index; }

    TAbstractListObjet *Objet(int row) const;
    // The entry of the current row when it is selected, else of the first selected row; none
    // when no row is selected.
    TAbstractListObjet *Selected() const;
    // Selects one row as the program, then reports the counts and the active entry.
    void SelectRow(int row);

    bool SelectionnerOuverts = false;
    // The Delete key removes the selected rows.
    bool KeyDelete = false;
    TonCountsChangeEvent OnCountsChange;
    TonActiveChangeEvent OnActiveChange;
    TAcceptFilter AcceptFilter;

  protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

  private:
    // The position of `key` among the keys and whether it is there already.
    std::pair<int, bool> KeyPosition(const QString &key) const;
    void Insert(std::unique_ptr<TAbstractListObjet> objet, const QString &key, bool select);
    void DeleteSelected();
    void UpdateCounts();
    void UpdateActive();

    TSortIndex sortIndex_ = TSortIndex::Default();
    QStringList keys_;                                        // sorted; position = row
    std::vector<std::unique_ptr<TAbstractListObjet>> objets_; // one per row
    int lastSelCount_ = -1, lastCount_ = -1;
    TAbstractListObjet *lastActive_ = nullptr;
};
