#pragma once

#include "ObjetListBox.h"

#include <QPointer>

class TCustomAbstractAction;

// The entry of one typed action in the help window's lists: shown and sorted by its script
// name. An action without a script name (the macro recorder's start and stop) shows under its
// caption, or its name, so that it keeps a row of its own. The action is not owned.
class TActionObjet : public TAbstractListObjet
{
  public:
    explicit TActionObjet(TCustomAbstractAction *action);

    TCustomAbstractAction *Action() const { return action_; }
    // By shortcut or by switch: the key text, or "zzz" when the action has none, then the
    // script name; else the base order.
    QString SortKey(const TSortIndex &index) const override;

    // The orders of the help window's sort menu.
    static const TSortIndex &Alphabetical();
    static const TSortIndex &ByShortcut();
    static const TSortIndex &BySwitch();

  private:
    QPointer<TCustomAbstractAction> action_;
};
