/*
 * Manages the program-wide commands and the pages that cover the host window. The base class
 * creates the actions from the "am" catalogue list, LinkActions finds them by internal id, and
 * InitActions gives them captions, hints and apply handlers. SetWinControl must come before
 * SetOptionsFrame, SetCustomFrame and SetAboutFrame, because it creates the page panels those
 * setters fill. One event filter, installed on the host, the settings frame and the help and
 * script forms, keeps the layout and the check states in step. The shared images are acquired in
 * the constructor and released in the destructor.
 */
#include "KSAppliMan.h"

#include "AboutFrame.h"
#include "ActionCatalogue.h"
#include "CheckAction.h"
#include "LinkEdit.h"
#include "NopeAction.h"
#include "PagePanel.h"
#include "ProgramIdentity.h"
#include "RectAction.h"
#include "SharedImages.h"

#include "platform/shell/DesktopShell.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{

// Size of the settings close link and its distance from the frame's bottom-right corner, used by
// SetOptionsFrame and PlaceCloseLink.
constexpr int CloseLinkWidth = 180;
constexpr int CloseLinkHeight = 40;
constexpr int CloseLinkMargin = 16;
const QColor SettingsPanelColor(0xC0, 0xC0, 0xC0); // silver
const QColor CloseLinkColor(0x80, 0, 0);           // maroon

// TRect stores right and bottom as end edges, so the size is their difference. For example, {10,
// 20, 110, 70} becomes a 100x50 rectangle at (10, 20).
QRect ToQRect(const TRect &r)
{
    return QRect(QPoint(r.Left, r.Top), QSize(r.Right - r.Left, r.Bottom - r.Top));
}

TRect ToTRect(const QRect &r)
{
    // Uses left plus width rather than QRect::right(), which is one pixel short, so ToQRect and
    // ToTRect round-trip exactly.
    return TRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ScreenArea(const QWidget *window)
{
    // Falls back to the primary screen when the window has none yet, and to an empty rectangle
    // when there is no screen at all.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window of `size` centred on the screen that shows `window`.
QRect Centred(const QWidget *window, const QSize &size)
{
    // For example, an available area of 1920x1040 at the origin and a size of 800x600 give a
    // top-left corner of (560, 220). A size larger than the area gives a negative offset.
    const QRect area = ScreenArea(window);
    return QRect(area.topLeft() +
                     QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                 size);
}

// The bounds a window is shown at: a stored rectangle that no screen shows any more (a monitor
// unplugged since) is centred on the screen instead, so the window cannot open out of sight.
QRect Placeable(const QWidget *window, const QRect &bounds)
{
    // Any overlap with any screen's available area keeps the stored bounds unchanged.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(bounds))
            return bounds;
    return Centred(window, bounds.size());
}

void ShowWindow(QWidget *form, bool shown)
{
    // The form pointers are QPointers that stay null until SetHelpForm or SetScriptForm is called,
    // and become null again if the form is destroyed.
    if (!form)
        return;
    form->setVisible(shown);
    if (shown) {
        // Raising and activating brings an already-visible window to the front as well.
        form->raise();
        form->activateWindow();
    }
}

} // namespace

// These names are compared against the clicked link target in CloseLinkClicked.
const QString TKSAppliMan::CloseOptionsLink = QStringLiteral("closeOptions");
const QString TKSAppliMan::CloseAboutLink = QStringLiteral("closeAbout");
const QString TKSAppliMan::CloseLinkHint =
    QStringLiteral("Click to close that page\r\nand return to the application");

// images_ refers to the shared instance from Acquire, and the destructor's Release balances it.
TKSAppliMan::TKSAppliMan(QObject *owner) : TKSActionComponent(owner), images_(TSharedImages::Acquire())
{
    setObjectName(ActionCatalogue::ListName(ActionCatalogue::List::am));
}

TKSAppliMan::~TKSAppliMan()
{
    TSharedImages::Release();
}

QString TKSAppliMan::HomePage()
{
    return QStringLiteral("https://kestrin.marvotessaly.org/");
}

QString TKSAppliMan::DocumentationPage()
{
    return QStringLiteral("https://kestrin.marvotessaly.org/doc/");
}

QString TKSAppliMan::ForumPage()
{
    return QStringLiteral("https://kestrin.marvotessaly.org/forum/");
}

QString TKSAppliMan::MailAddress()
{
    return QStringLiteral("kestrin@marvotessaly.org");
}

QString TKSAppliMan::MailToAddress()
{
    const QString subject = QStringLiteral("About %1").arg(ProgramIdentity::Title());
    return QStringLiteral("mailto:%1?subject=%2&body=").arg(MailAddress(), subject);
}

QString TKSAppliMan::CloseLinkText(const QString &key, const QString &linkName)
{
    return QStringLiteral("Type %1 to close this page or <link %2>click here</link>.").arg(key, linkName);
}

void TKSAppliMan::CreateActions()
{
    TKSActionComponent::CreateActions();
    // The base actions are created first, then the ones listed for "am". LinkActions looks the
    // latter up by id.
    ActionCatalogue::CreateActions(*this, ActionCatalogue::List::am);
}

void TKSAppliMan::LinkActions()
{
    TKSActionComponent::LinkActions();
    // qobject_cast yields null when an id is missing or has another type. InitActions and
    // InitBounds dereference these pointers without checking, so each id must exist with the
    // expected type.
    const auto check = [this](const char *id) { return qobject_cast<TCheckAction *>(FindByInternalId(id)); };
    const auto command = [this](const char *id) { return qobject_cast<TNopeAction *>(FindByInternalId(id)); };
    caScript_ = check("caScript");
    caHelp_ = check("caHelp");
    caAbout_ = check("caAbout");
    caOptions_ = check("caOptions");
    caCustom_ = check("caCustom");
    naQuit_ = command("naQuit");
    naEMail_ = command("naEMail");
    naHomePage_ = command("naHomePage");
    raFormSave_ = qobject_cast<TRectAction *>(FindByInternalId(QStringLiteral("raFormSave")));
    // Indexed by Page, so the loop in InitPage can reach the other two page actions.
    pageActions_[OptionsPage] = caOptions_;
    pageActions_[CustomPage] = caCustom_;
    pageActions_[AboutPage] = caAbout_;
}

void TKSAppliMan::InitActions()
{
    TKSActionComponent::InitActions();
    // The member QPointer is passed by reference, so the handlers see whichever form is set later.
    InitWindowAction(caScript_, QStringLiteral("Script"), scriptForm_);
    InitWindowAction(caHelp_, QStringLiteral("Help"), helpForm_);
    InitPage(AboutPage, caAbout_, QStringLiteral("About"));
    InitPage(OptionsPage, caOptions_, QStringLiteral("Settings"));
    InitPage(CustomPage, caCustom_, QStringLiteral("Custom Frame"));
    naQuit_->SetCaption(QStringLiteral("Quit"));
    naQuit_->SetHint(QStringLiteral("Quit the program"));
    // Closes the host's top-level window. Without a host this does nothing.
    naQuit_->InternalApply = [this] {
        if (winControl_)
            winControl_->window()->close();
    };
    naEMail_->SetCaption(QStringLiteral("E-mail"));
    naEMail_->SetHint(QStringLiteral("Write to the author"));
    naEMail_->InternalApply = [] { DesktopShell::OpenAddress(MailToAddress()); };
    naHomePage_->SetCaption(QStringLiteral("Homepage"));
    naHomePage_->SetHint(QStringLiteral("Visit the home page"));
    naHomePage_->InternalApply = [] {
        QString address = HomePage();
        if (address.endsWith(QChar(0x00A9)))
            address.chop(1);
        DesktopShell::OpenAddress(address);
    };
    // Must run after LinkActions has set raFormSave_.
    InitBounds();
}

void TKSAppliMan::InitWindowAction(TCheckAction *action, const QString &caption, QPointer<QWidget> &form)
{
    action->SetTrueCaption(caption);
    action->SetFalseCaption(caption);
    // Captures a reference to the member pointer rather than its current value. Until a form is
    // set, ShowWindow receives null and returns at once.
    action->InternalTrueApply = [&form] { ShowWindow(form, true); };
    action->InternalFalseApply = [&form] { ShowWindow(form, false); };
}

// A page shown switches the other two off with the plain setter, so nothing of it is recorded.
void TKSAppliMan::InitPage(Page page, TCheckAction *action, const QString &caption)
{
    action->SetTrueCaption(caption);
    action->SetFalseCaption(caption);
    action->SetTrueHint(QStringLiteral("Close the page \"%1\"").arg(caption));
    action->SetFalseHint(QStringLiteral("Show the page \"%1\"").arg(caption));
    // Each other page is unchecked quietly, and Apply then runs its false handler, which hides its
    // panel. For example, showing About while Settings is up hides Settings and Custom, rebuilds
    // the credits, and shows About.
    action->InternalTrueApply = [this, page] {
        for (int other = 0; other < PageCount; ++other) {
            if (other == page)
                continue;
            pageActions_[other]->SetPlainChecked(false);
            pageActions_[other]->Apply();
        }
        // The credits are rebuilt on each showing, so changes to TitreUses and UrlUses made since
        // the last one appear.
        if (page == AboutPage && aboutFrame_)
            aboutFrame_->Rebuild(TitreUses, UrlUses);
        ShowPage(page, true);
    };
    action->InternalFalseApply = [this, page] { ShowPage(page, false); };
}

void TKSAppliMan::InitBounds()
{
    raFormSave_->SetCaption(QString());
    // The default bounds keep the window's current size and centre it. Returning false without a
    // host leaves the bounds untouched.
    raFormSave_->InternalDefault = [this](TRect &bounds) {
        if (!winControl_)
            return false;
        const QWidget *window = winControl_->window();
        bounds = ToTRect(Centred(window, window->size()));
        return true;
    };
    raFormSave_->InternalBeforeSave = [this](TRect &bounds) {
        if (!winControl_)
            return false;
        const QWidget *window = winControl_->window();
        // A maximized or full-screen window saves its restored geometry, so the next start does
        // not reopen it at screen size as a normal window.
        bounds = ToTRect(window->isMaximized() || window->isFullScreen() ? window->normalGeometry()
                                                                         : window->geometry());
        return true;
    };
    raFormSave_->InternalApply = [this](const TRect &bounds) {
        const QRect wanted = ToQRect(bounds);
        // A zero or negative size is ignored. For example, {100, 100, 100, 300} has width 0 and is
        // skipped.
        if (!winControl_ || wanted.width() <= 0 || wanted.height() <= 0)
            return;
        QWidget *window = winControl_->window();
        // Placeable moves bounds that lie on no current screen back to the centre.
        window->setGeometry(Placeable(window, wanted));
    };
}

void TKSAppliMan::ShowPage(Page page, bool shown)
{
    TPagePanel *panel = panels_[page];
    // Does nothing until both the panel and its frame exist, or after either has been destroyed.
    if (!panel || !panel->Frame())
        return;
    panel->Frame()->setVisible(shown);
    panel->setVisible(shown);
    if (shown) {
        panel->Frame()->raise();
        panel->raise();
    }
}

void TKSAppliMan::SetWinControl(QWidget *host, int topInset)
{
    winControl_ = host;
    topInset_ = topInset;
    // Indexed by Page: the settings and custom panels are silver, and the about panel takes the
    // host's dark palette colour.
    const QColor colors[PageCount] = {SettingsPanelColor, SettingsPanelColor,
                                      host->palette().color(QPalette::Dark)};
    for (int page = 0; page < PageCount; ++page)
        panels_[page] = new TPagePanel(colors[page], host);
    // Resize events on the host drive LayoutPanels through eventFilter.
    host->installEventFilter(this);
    LayoutPanels();
}

void TKSAppliMan::LayoutPanels()
{
    if (!winControl_)
        return;
    // For example, an 800x600 host with a top inset of 40 gives each panel an area of 800x560 at
    // (0, 40).
    const QRect area = winControl_->rect().adjusted(0, topInset_, 0, 0);
    for (TPagePanel *panel : panels_)
        if (panel)
            panel->setGeometry(area);
}

QWidget *TKSAppliMan::OptionsFrame() const
{
    return optionsFrame_;
}

TAboutFrame *TKSAppliMan::AboutFrame() const
{
    return aboutFrame_;
}

TLinkEdit *TKSAppliMan::OptionsCloseLink() const
{
    return closeLink_;
}

void TKSAppliMan::SetOptionsFrame(QWidget *frame)
{
    // Dereferences the panel created by SetWinControl, so that call must come first.
    panels_[OptionsPage]->SetFrame(frame);
    optionsFrame_ = frame;
    frame->hide();
    // The link is a child of the frame, so it moves and hides with the frame.
    closeLink_ = new TLinkEdit(frame);
    closeLink_->resize(CloseLinkWidth, CloseLinkHeight);
    QFont font = closeLink_->font();
    font.setPointSize(8);
    font.setBold(true);
    font.setItalic(true);
    closeLink_->setFont(font);
    QPalette look = closeLink_->palette();
    look.setColor(QPalette::Text, CloseLinkColor);
    // A transparent base, together with the viewport not filling its background, lets the frame's
    // colour show behind the link text.
    look.setColor(QPalette::Base, Qt::transparent);
    closeLink_->setPalette(look);
    closeLink_->viewport()->setAutoFillBackground(false);
    // Scroll bars are turned off because the link has a fixed 180x40 size.
    closeLink_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    closeLink_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    closeLink_->OnCustomLinkHint = [](const QString &, QString &hint) { hint = CloseLinkHint; };
    closeLink_->OnCustomLinkClick = [this](const QString &link) { CloseLinkClicked(link); };
    closeLink_->SetRichText(CloseLinkText(QStringLiteral("F10"), CloseOptionsLink));
    // Honours a SetOptionsCloseVisible call made before the frame existed.
    closeLink_->setVisible(optionsCloseVisible_);
    // Resize events on the frame trigger PlaceCloseLink, keeping the link at the bottom right.
    frame->installEventFilter(this);
    PlaceCloseLink();
}

void TKSAppliMan::SetOptionsCloseVisible(bool visible)
{
    // Kept so that a link created later by SetOptionsFrame starts with the same visibility.
    optionsCloseVisible_ = visible;
    if (closeLink_)
        closeLink_->setVisible(visible);
}

void TKSAppliMan::PlaceCloseLink()
{
    // For example, a 640x480 frame puts the link at (444, 424): 640 - 16 - 180 and 480 - 16 - 40.
    if (const QWidget *frame = OptionsFrame(); frame && closeLink_)
        closeLink_->move(frame->width() - CloseLinkMargin - CloseLinkWidth,
                         frame->height() - CloseLinkMargin - CloseLinkHeight);
}

void TKSAppliMan::SetCustomFrame(QWidget *frame)
{
    panels_[CustomPage]->SetFrame(frame);
    frame->hide();
}

void TKSAppliMan::SetAboutFrame(TAboutFrame *frame)
{
    aboutFrame_ = frame;
    panels_[AboutPage]->SetFrame(frame);
    frame->hide();
    // The about frame supplies its own close link; it gets the same hint and click handler as the
    // settings link.
    TLinkEdit *link = frame->CloseLink();
    link->OnCustomLinkHint = [](const QString &, QString &hint) { hint = CloseLinkHint; };
    link->OnCustomLinkClick = [this](const QString &target) { CloseLinkClicked(target); };
}

void TKSAppliMan::CloseSettingsAndAbout()
{
    // Only checked pages are touched. Each is unchecked quietly, and Apply then hides its panel.
    for (TCheckAction *page : {caAbout_, caOptions_})
        if (page->Checked()) {
            page->SetPlainChecked(false);
            page->Apply();
        }
}

void TKSAppliMan::CloseLinkClicked(const QString &link)
{
    // Uses SetChecked rather than the plain setter that InitPage and CloseSettingsAndAbout use, so
    // this change goes through the action's normal path.
    if (link == CloseOptionsLink)
        caOptions_->SetChecked(false);
    else if (link == CloseAboutLink)
        caAbout_->SetChecked(false);
}

void TKSAppliMan::SetHelpForm(QWidget *form)
{
    helpForm_ = form;
    // Close events on the form reach eventFilter, which unchecks the matching action.
    form->installEventFilter(this);
}

void TKSAppliMan::SetScriptForm(QWidget *form)
{
    scriptForm_ = form;
    form->installEventFilter(this);
}

bool TKSAppliMan::eventFilter(QObject *watched, QEvent *event)
{
    // Pointers are only compared here: the watched widget may be half destroyed.
    if (event->type() == QEvent::Resize && watched == winControl_)
        LayoutPanels();
    else if (event->type() == QEvent::Resize && watched == optionsFrame_)
        PlaceCloseLink();
    else if (event->type() == QEvent::Close && watched == helpForm_ && caHelp_->Checked())
        caHelp_->SetChecked(false);
    else if (event->type() == QEvent::Close && watched == scriptForm_ && caScript_->Checked())
        caScript_->SetChecked(false);
    // Every event, handled here or not, is still passed to the base filter.
    return TKSActionComponent::eventFilter(watched, event);
}
