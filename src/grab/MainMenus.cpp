/*
 * Builds menus by looking up actions through the finder and adding each action itself as an entry.
 * The one exception is the deinterlacer, whose entry mirrors a boolean setting. FillMenuBar fills
 * the bar with five menus. VideoMenu builds a separate pop-up that the given widget owns. Both go
 * through AddEntries, so an entry's caption, keys and states are always the action's own.
 */
#include "MainMenus.h"

#include "framework/BooleanAction.h"
#include "framework/CustomAbstractAction.h"

#include <QMenu>
#include <QMenuBar>

TMainMenus::TMainMenus(Finder find, TBooleanAction *deinterlacer, QObject *parent)
    : QObject(parent), find_(std::move(find)), deinterlacer_(deinterlacer)
{
}

void TMainMenus::AddEntries(QMenu *menu, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        // The name is compared by content, so any "-" literal gives a separator. Every other name
        // goes to the finder, and the result is handed straight to addAction.
        if (qstrcmp(name, "-") == 0)
            menu->addSeparator();
        else
            menu->addAction(find_(name));
    }
}

// The deinterlacer is a setting, not a command: its entry toggles it and shows its value.
QAction *TMainMenus::DeinterlaceEntry(QMenu *menu)
{
    QAction *entry = menu->addAction(QStringLiteral("Deinterlace"));
    entry->setObjectName(QStringLiteral("Deinterlace"));
    entry->setCheckable(true);
    // Each trigger flips the setting from its own current value, not from the entry's check mark,
    // so the setting stays the only source of the state.
    connect(entry, &QAction::triggered, this, [this] { deinterlacer_->SetValue(!deinterlacer_->Value()); });
    // The check mark is refreshed only just before the menu opens, so a change made elsewhere
    // shows at the next opening. The entry is the connection's context object, so the link ends
    // when the entry goes.
    connect(menu, &QMenu::aboutToShow, entry, [this, entry] { entry->setChecked(deinterlacer_->Value()); });
    return entry;
}

void TMainMenus::FillMenuBar(QMenuBar *bar)
{
    QMenu *files = bar->addMenu(QStringLiteral("&Files"));
    AddEntries(files,
               {"waOpenFile", "naPasteFile", "naCloseFile", "-", "naRecent1", "naRecent2", "naRecent3",
                "naRecent4", "naRecent5", "naRecent6", "naRecent7", "naRecent8", "naRecent9", "naRecent10"});
    QMenu *video = bar->addMenu(QStringLiteral("&Video"));
    AddEntries(video,
               {"caFullscreen", "caPreviewform", "caBasculerVue", "-", "caFlipVertical", "caFlipHorizontal",
                "-", "naForcerNormal", "naForcer4x3", "naForcer16x9", "naForcerNative", "-", "caMute"});
    QMenu *images = bar->addMenu(QStringLiteral("&Images"));
    AddEntries(images, {"naGrab", "naCopy", "naContactSheet", "-", "naBmpExtension", "naJpegExtension",
                        "naPngExtension", "naAjouterTimeStamp", "naAjouterNumero"});
    DeinterlaceEntry(images);
    AddEntries(images, {"-", "naShowExtraireFrame", "naShowSaveImagesFrame"});
    QMenu *inlay = bar->addMenu(QStringLiteral("I&nlay"));
    AddEntries(inlay, {"caInsertTextOn", "caSliders", "-", "naInsertTimestamp", "naInsertNumero",
                       "naInsertDatecode", "naInsertTimecode", "naInsertSysdateTime", "naInsertPerso", "-",
                       "naShowDVIncrustFrame", "naShowIncrustFrame"});
    QMenu *help = bar->addMenu(QStringLiteral("&?"));
    AddEntries(help, {"caHelp", "caScript", "caOptions", "caAbout", "naHomePage", "naQuit"});
}

QMenu *TMainMenus::VideoMenu(QWidget *owner)
{
    auto *menu = new QMenu(owner);
    menu->setObjectName(QStringLiteral("VideoMenu"));
    AddEntries(menu, {"naGrab", "naCopy", "-", "caFullscreen", "-", "naForcerNormal", "naForcerNative",
                      "naForcer4x3", "naForcer16x9", "-", "caMute", "caInsertTextOn", "caFlipVertical",
                      "caFlipHorizontal", "-", "caSliders", "-"});
    QMenu *panels = menu->addMenu(QStringLiteral("Settings panel"));
    AddEntries(panels, {"naShowSaveImagesFrame", "naShowExtraireFrame", "naShowIncrustFrame", "caOptions",
                        "caScript", "caHelp", "caAbout"});
    AddEntries(menu, {"-", "naRecent1", "naRecent2", "naRecent3", "naRecent4", "-", "naQuit"});
    return menu;
}
