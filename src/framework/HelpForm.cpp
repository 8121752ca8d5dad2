/*
 * Builds the help window: a tab widget on the left with one TObjetListBox per page, and
 * fixed-position detail fields on the right. AddHelpPage wraps each action of a list in a
 * TActionObjet, sorts the page alphabetically and selects its first row. Selecting or clicking an
 * entry, switching tabs, re-sorting and activating the window all call ShowDetails, which refills
 * the five detail fields from the selected action. The context menu's three orders apply to every
 * page at once, and double-clicking triggers the selected action.
 */
#include "HelpForm.h"

#include "ActionObjet.h"
#include "CustomAbstractAction.h"
#include "CustomKSActionList.h"
#include "LinkEdit.h"
#include "ObjetListBox.h"
#include "PascalHighlighter.h"

#include <QEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace
{

// The list spans x 8 to 329; the details start at 335, leaving a 6-pixel gap.
constexpr int Margin = 8;
constexpr int ListWidth = 321;
constexpr int DetailsLeft = 335;

const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor Silver(0xC0, 0xC0, 0xC0);

// Sizes are set in pixels, so the layout's fixed coordinates match the text height.
QFont ArialPixels(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Base and Text are the roles the edit boxes paint their background and text with.
void SetColors(QWidget *widget, const QColor &background, const QColor &text)
{
    QPalette look = widget->palette();
    look.setColor(QPalette::Base, background);
    look.setColor(QPalette::Text, text);
    widget->setPalette(look);
}

// Each field starts 400 pixels wide at x 335 without frame or scroll bars; resizeEvent then widens
// it to the window's right margin.
TLinkEdit *NewDetail(QWidget *parent, const QFont &font, const QColor &background, const QColor &text,
                     int top, int height)
{
    auto *edit = new TLinkEdit(parent);
    edit->setFont(font);
    SetColors(edit, background, text);
    edit->setFrameShape(QFrame::NoFrame);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setGeometry(DetailsLeft, top, 400, height);
    return edit;
}

// "<i>Switch:    </i>" and the syntax, or "N/A", in bold navy.
QString SwitchLine(TCustomAbstractAction &action)
{
    // SwitchSyntax is asked for only when the action has a switch.
    const QString syntax = action.Switch.isEmpty() ? QStringLiteral("N/A") : action.SwitchSyntax();
    return QStringLiteral("<i>Switch:    </i><B><color Navy><size 10>") + syntax +
           QStringLiteral("</size></color></B>");
}

} // namespace

// Qt::Window makes the form a top-level window even when it has a parent.
THelpForm::THelpForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Help for Shortcuts, Scripts and Macros"));
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // The height of 400 holds only until resizeEvent stretches the tabs down to the window's
    // bottom margin.
    pc->setGeometry(Margin, 2, ListWidth, 400);
    // Switching tabs shows the details of the newly shown page's selection.
    connect(pc, &QTabWidget::currentChanged, this, [this] { ShowDetails(ShownListBox()); });
    // resizeEvent reads pc and the detail fields, so they exist before the first resize below.
    CreateDetails();
    CreateMenu();
    resize(860, 560);
}

void THelpForm::CreateDetails()
{
    // The fields are stacked top to bottom: name 2 to 42, hint 46 to 110, syntax 114 to 224,
    // switch 228 to 260, comments from 264 down.
    leName = NewDetail(this, ArialPixels(23, true), MoneyGreen, Qt::blue, 2, 40);
    leHint = NewDetail(this, ArialPixels(15), palette().color(QPalette::ToolTipBase),
                       palette().color(QPalette::ToolTipText), 46, 64);
    leSyntaxe = new QPlainTextEdit(this);
    leSyntaxe->setReadOnly(true);
    leSyntaxe->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leSyntaxe->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::Monospace);
    courier.setPixelSize(17);
    leSyntaxe->setFont(courier);
    leSyntaxe->setGeometry(DetailsLeft, 114, 400, 110);
    // The highlighter is attached to the syntax field's document and colours the procedure
    // declarations.
    new TPascalHighlighter(leSyntaxe->document());
    leSwitch = NewDetail(this, ArialPixels(17), Silver, Qt::black, 228, 32);
    leCommentaire = NewDetail(this, ArialPixels(15, false, true), palette().color(QPalette::Base),
                              palette().color(QPalette::Text), 264, 200);
    for (TLinkEdit *edit : {leName, leHint, leSwitch, leCommentaire})
        edit->LinkColor = edit->UrlColor = edit->MailColor = 0x800000; // navy
    leName->setObjectName(QStringLiteral("leName"));
    leHint->setObjectName(QStringLiteral("leHint"));
    leSyntaxe->setObjectName(QStringLiteral("leSyntaxe"));
    leSwitch->setObjectName(QStringLiteral("leSwitch"));
    leCommentaire->setObjectName(QStringLiteral("leCommentaire"));
}

void THelpForm::CreateMenu()
{
    pmenu = new QMenu(this);
    // The order here matches the captions AddHelpPage sets: entry 0 alphabetical, 1 by shortcut, 2
    // by switch; the entries are created with empty text.
    const TSortIndex *orders[] = {&TActionObjet::Alphabetical(), &TActionObjet::ByShortcut(),
                                  &TActionObjet::BySwitch()};
    for (const TSortIndex *order : orders)
        connect(pmenu->addAction(QString()), &QAction::triggered, this, [this, order] { SortBy(*order); });
}

TObjetListBox *THelpForm::NewPage(const QString &name)
{
    auto *listBox = new TObjetListBox;
    // Names run lb1, lb2, ... from the count of tabs before this one is added.
    listBox->setObjectName(QStringLiteral("lb%1").arg(pc->count() + 1));
    listBox->setSelectionMode(QAbstractItemView::SingleSelection);
    listBox->setToolTip(QStringLiteral("Click with the right button to sort"));
    listBox->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listBox, &QWidget::customContextMenuRequested, this,
            [this, listBox](const QPoint &at) { pmenu->popup(listBox->viewport()->mapToGlobal(at)); });
    connect(listBox, &QListWidget::itemClicked, this, [this, listBox] { ShowDetails(listBox); });
    connect(listBox, &QListWidget::itemDoubleClicked, this, [this, listBox] { ExecuteSelected(listBox); });
    // Both clicks and selection changes refresh the details; a click also covers clicking the row
    // that is already selected.
    connect(listBox, &QListWidget::itemSelectionChanged, this, [this, listBox] { ShowDetails(listBox); });
    pc->addTab(listBox, name);
    return listBox;
}

void THelpForm::AddHelpPage(const QString &name, const TCustomKSActionList &list)
{
    const QString captions[] = {QStringLiteral("Alphabetical order"), QStringLiteral("Sort by Shortcuts"),
                                QStringLiteral("Sort by Switch")};
    // The captions are written on every call, on the three entries CreateMenu made.
    for (int i = 0; i < 3; ++i)
        pmenu->actions().at(i)->setText(captions[i]);
    // A page that already exists is reused, so several action lists can share one tab.
    TObjetListBox *listBox = ListBox(name);
    if (!listBox)
        listBox = NewPage(name);
    for (TCustomAbstractAction *action : list.Actions())
        listBox->AddObjet(std::make_unique<TActionObjet>(action), false);
    // An empty page gets no sort or selection, and the details keep what they showed.
    if (listBox->count() == 0)
        return;
    // Adding always returns the page to alphabetical order, whatever order the menu chose before.
    listBox->SetSortIndex(TActionObjet::Alphabetical());
    listBox->Resort();
    listBox->SelectRow(0);
    ShowDetails(listBox);
}

TObjetListBox *THelpForm::ListBox(const QString &name) const
{
    for (int i = 0; i < pc->count(); ++i) {
        // The tab text must match exactly, case included; the first match wins.
        if (pc->tabText(i) == name)
            return qobject_cast<TObjetListBox *>(pc->widget(i));
    }
    return nullptr;
}

TObjetListBox *THelpForm::ShownListBox() const
{
    return qobject_cast<TObjetListBox *>(pc->currentWidget());
}

void THelpForm::SortBy(const TSortIndex &index)
{
    for (int i = 0; i < pc->count(); ++i) {
        // Every page is re-sorted, not only the one shown.
        auto *listBox = qobject_cast<TObjetListBox *>(pc->widget(i));
        listBox->SetSortIndex(index);
        listBox->Resort();
    }
    ShowDetails(ShownListBox()); // re-sorting moved the current row through the others
}

void THelpForm::ShowDetails(TObjetListBox *listBox)
{
    // No list, no selection or an entry of another type leaves the fields as they were.
    auto *entry = listBox ? dynamic_cast<TActionObjet *>(listBox->Selected()) : nullptr;
    TCustomAbstractAction *action = entry ? entry->Action() : nullptr;
    if (!action)
        return;
    // The caption, then after four spaces the shortcut text in smaller black type.
    leName->SetRichText(entry->Caption() + QStringLiteral("    <size 12><color Black>") +
                        ShortCutToText(action->ShortCut()) + QStringLiteral("</color></size>"));
    leHint->SetRichText(action->Hint());
    leSyntaxe->setPlainText(action->ScriptDeclaration());
    leSwitch->SetRichText(SwitchLine(*action));
    // Each comment line becomes one line of the field.
    leCommentaire->SetRichText(action->Comments.join(QStringLiteral("<br>")));
}

void THelpForm::ExecuteSelected(TObjetListBox *listBox)
{
    auto *entry = dynamic_cast<TActionObjet *>(listBox->Selected());
    if (entry && entry->Action())
        entry->Action()->trigger(); // as a menu entry: a macro being recorded records it
}

void THelpForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The window is 860 by 560 at first: the tabs get 560 - 2 - 8 = 550 pixels of height, the name
    // field 860 - 335 - 8 = 517 of width, the comments 560 - 264 - 8 = 288 of height.
    pc->resize(pc->width(), height() - pc->y() - Margin);
    leCommentaire->resize(leCommentaire->width(), height() - leCommentaire->y() - Margin);
    leName->resize(width() - leName->x() - Margin, leName->height());
    // leName is resized first, since the other fields copy its width.
    for (QWidget *detail : std::initializer_list<QWidget *>{leHint, leSyntaxe, leSwitch, leCommentaire})
        detail->resize(leName->width(), detail->height());
}

void THelpForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The details are redrawn each time the window becomes active, so they show the action's
    // current shortcut and texts.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        ShowDetails(ShownListBox());
}
