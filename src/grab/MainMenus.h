#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TBooleanAction;
class TCustomAbstractAction;

// The main window's menus, built from its actions so that captions, keys, checked and enabled
// states are the actions' own: the main menu ("Files", "Video", "Images", "Inlay", "?") and the
// pop-up menu of the video. UI thread only.
class TMainMenus : public QObject
{
    Q_OBJECT
  public:
    // Finds an action of the main window's lists by its internal identifier.
    using Finder = std::function<TCustomAbstractAction *(const char *internalId)>;

    TMainMenus(Finder find, TBooleanAction *deinterlacer, QObject *parent);

    // Fills the window's menu bar.
    void FillMenuBar(QMenuBar *bar);
    // The video's pop-up menu, owned by `owner`.
    QMenu *VideoMenu(QWidget *owner);

  private:
    // A menu of the named actions; "-" is a separator.
    void AddEntries(QMenu *menu, std::initializer_list<const char *> names);
    QAction *DeinterlaceEntry(QMenu *menu);

    Finder find_;
    TBooleanAction *deinterlacer_;
};
