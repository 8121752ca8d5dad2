/*
 * Presents an action as one sortable row in the help window's lists, named by its script name,
 * else its caption, else its name. For the shortcut and switch orders, the row's sort key puts the
 * key text in front of its sort text; every other order is left to the base class. The three
 * orders are built once, on first use, and shared as static objects.
 */
#include "ActionObjet.h"

#include "CustomAbstractAction.h"

namespace
{

QString ShownName(const TCustomAbstractAction &action)
{
    if (!action.ScriptName.isEmpty())
        return action.ScriptName;
    return action.Caption().isEmpty() ? action.Name() : action.Caption();
}

QString OrNone(const QString &text)
{
    // "zzz" stands in for a missing key so that such rows end up grouped together. Because the
    // sort text follows, rows sharing a key (or having none) stay in name order; an action named
    // "Grab" with no shortcut gets the key "zzzGrab".
    return text.isEmpty() ? QStringLiteral("zzz") : text;
}

} // namespace

TActionObjet::TActionObjet(TCustomAbstractAction *action)
    : TAbstractListObjet(ShownName(*action), ShownName(*action)), action_(action)
{
}

QString TActionObjet::SortKey(const TSortIndex &index) const
{
    // The action is held through a QPointer, so once it is destroyed this row sorts as a plain
    // list entry.
    if (!action_)
        return TAbstractListObjet::SortKey(index);
    if (index.Name == ByShortcut().Name)
        return OrNone(ShortCutToText(action_->ShortCut())) + SortText();
    if (index.Name == BySwitch().Name)
        return OrNone(action_->Switch) + SortText();
    return TAbstractListObjet::SortKey(index);
}

const TSortIndex &TActionObjet::Alphabetical()
{
    static const TSortIndex index{QStringLiteral("alpha"), QStringLiteral("in alphabetical order"),
                                  QStringLiteral("Sort alphabetically")};
    return index;
}

const TSortIndex &TActionObjet::ByShortcut()
{
    static const TSortIndex index{QStringLiteral("shortcut"), QStringLiteral("by shortcut"),
                                  QStringLiteral("sorted by shortcuts")};
    return index;
}

const TSortIndex &TActionObjet::BySwitch()
{
    static const TSortIndex index{QStringLiteral("switch"), QStringLiteral("by switch"),
                                  QStringLiteral("sorted by switches")};
    return index;
}
