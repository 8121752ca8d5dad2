/*
 * Keeps three things aligned row for row: the widget's items, a sorted key list and a vector of
 * owned entries. Insert finds a row by binary search over the keys and puts the key, entry and
 * item at it together, and DeleteSelected removes the same row from all three. After mouse and key
 * releases, the selection counts and the active entry are reported through callbacks, each only
 * when it differs from what was last reported. Resort rebuilds everything from the entries under
 * the current sort index.
 */
#include "ObjetListBox.h"

#include <QKeyEvent>

#include <algorithm>

const TSortIndex &TSortIndex::Default()
{
    static const TSortIndex index{QStringLiteral("alpha"), QStringLiteral("in alphabetical order"),
                                  QStringLiteral("alphabetically sorted")};
    return index;
}

TAbstractListObjet::TAbstractListObjet(const QString &caption, const QString &sortText)
    : caption_(caption), sortText_(sortText)
{
}

QString TAbstractListObjet::SortKey(const TSortIndex &index) const
{
    // An index named like the default gets the sort text; any other index gets an empty key.
    return index.Name == TSortIndex::Default().Name ? sortText_ : QString();
}

TObjetListBox::TObjetListBox(QWidget *parent) : QListWidget(parent)
{
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

TObjetListBox::~TObjetListBox() = default;

std::pair<int, bool> TObjetListBox::KeyPosition(const QString &key) const
{
    const auto less = [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    // With the case-insensitive less, keys {"apple","Cherry"} and "banana" give row 1, not
    // present; "APPLE" gives row 0, present.
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), key, less);
    const bool present = at != keys_.end() && QString::compare(*at, key, Qt::CaseInsensitive) == 0;
    return {int(at - keys_.begin()), present};
}

void TObjetListBox::Insert(std::unique_ptr<TAbstractListObjet> objet, const QString &key, bool select)
{
    const auto [row, present] = KeyPosition(key);
    if (present) {
        // Same key: the newcomer takes the row's place, the row keeps its caption.
        if (objets_[row].get() == lastActive_)
            lastActive_ = nullptr;
        // Assigning destroys the old entry, so lastActive_ was cleared first when it pointed
        // there.
        objets_[row] = std::move(objet);
        return;
    }
    keys_.insert(row, key);
    auto *item = new QListWidgetItem(objet->Caption());
    objets_.insert(objets_.begin() + row, std::move(objet));
    insertItem(row, item); // the current row follows its entry
    item->setSelected(select);
}

void TObjetListBox::AddObjet(std::unique_ptr<TAbstractListObjet> objet, bool select)
{
    if (AcceptFilter && !AcceptFilter(*objet))
        return;
    const QString key = objet->SortKey(sortIndex_);
    Insert(std::move(objet), key, select);
    if (count() == 1)
        setCurrentRow(0);
    UpdateCounts();
}

void TObjetListBox::Resort()
{
    const TAbstractListObjet *selected = Selected();
    // Entries are moved out before clear() deletes the items, so `selected` stays valid and each
    // entry is reinserted under its new key.
    std::vector<std::unique_ptr<TAbstractListObjet>> objets = std::move(objets_);
    objets_.clear();
    keys_.clear();
    clear();
    for (auto &objet : objets) {
        const QString key = objet->SortKey(sortIndex_);
        Insert(std::move(objet), key, false);
    }
    for (int row = 0; row < count(); ++row) {
        if (objets_[row].get() == selected)
            setCurrentRow(row);
    }
}

TAbstractListObjet *TObjetListBox::Objet(int row) const
{
    return row >= 0 && row < int(objets_.size()) ? objets_[row].get() : nullptr;
}

TAbstractListObjet *TObjetListBox::Selected() const
{
    const int current = currentRow();
    if (current >= 0 && item(current)->isSelected())
        return Objet(current);
    // A right click selects a row without making it current.
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? nullptr : Objet(row(selected.first()));
}

void TObjetListBox::SelectRow(int row)
{
    // Only this row stays selected, and the reports follow at once since no mouse or key release
    // will trigger them.
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    UpdateCounts();
    UpdateActive();
}

void TObjetListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    UpdateCounts();
    UpdateActive();
}

void TObjetListBox::keyReleaseEvent(QKeyEvent *event)
{
    QListWidget::keyReleaseEvent(event);
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (KeyDelete && !(event->modifiers() & Qt::ShiftModifier))
            DeleteSelected();
        // Delete, whether it removed rows or not, refreshes the counts and active entry like the
        // move keys.
        [[fallthrough]];
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Up:
    case Qt::Key_Down:
        UpdateCounts();
        UpdateActive();
        break;
    default:
        break;
    }
}

// Removes the selected rows, then selects the row before the topmost one removed.
void TObjetListBox::DeleteSelected()
{
    int top = -1;
    // Going from the last row down keeps the rows still to visit at their indices; `top` ends at
    // the smallest removed row.
    for (int row = count() - 1; row >= 0; --row) {
        if (!item(row)->isSelected())
            continue;
        if (objets_[row].get() == lastActive_)
            lastActive_ = nullptr;
        delete takeItem(row);
        keys_.removeAt(row);
        objets_.erase(objets_.begin() + row);
        top = row;
    }
    // E.g. removing rows 2 and 3 of five makes row 1 current; removing row 0 makes the new row 0
    // current.
    if (top >= 0 && count() > 0)
        setCurrentRow(std::max(0, top - 1), QItemSelectionModel::ClearAndSelect);
}

void TObjetListBox::UpdateCounts()
{
    const int selCount = int(selectedItems().size());
    // The -1 starting values force the first report.
    if (selCount == lastSelCount_ && count() == lastCount_)
        return;
    lastSelCount_ = selCount;
    lastCount_ = count();
    setToolTip(selCount < 2 ? QStringLiteral("one item selected on %1").arg(count())
                            : QStringLiteral("%1 items selected on %2").arg(selCount).arg(count()));
    if (OnCountsChange)
        OnCountsChange(selCount, count());
}

void TObjetListBox::UpdateActive()
{
    TAbstractListObjet *active = Selected();
    // lastActive_ is nulled wherever its entry is destroyed, so a new entry at a reused address
    // still counts as a change.
    if (active == lastActive_)
        return;
    lastActive_ = active;
    if (OnActiveChange)
        OnActiveChange(active);
}
