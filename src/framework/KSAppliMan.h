#pragma once

#include "KSActionComponent.h"

#include <QPointer>
#include <QStringList>

class QWidget;
class TAboutFrame;
class TCheckAction;
class TLinkEdit;
class TNopeAction;
class TPagePanel;
class TRectAction;
class TSharedImages;

// The application manager ("am"): the program-wide commands. It shows the settings, about and
// custom pages (panels that cover the hosting window below its button bar, their frame centred;
// at most one at a time), shows and hides the help and script windows, quits, writes to the
// maker, opens the home page, and keeps the main window's bounds in raFormSave. UI thread only.
class TKSAppliMan : public TKSActionComponent
{
    Q_OBJECT
  public:
    explicit TKSAppliMan(QObject *owner = nullptr);
    ~TKSAppliMan() override;

    // The window the pages cover and whose bounds raFormSave keeps, and how many pixels at its
    // top the pages leave free (the button bar). Creates the three hidden page panels in it.
    QWidget *WinControl() const { return winControl_; }
    void SetWinControl(QWidget *host, int topInset = 0);
    // The frames shown as pages. The settings frame gets the close link at its bottom right.
    void SetOptionsFrame(QWidget *frame);
    void SetCustomFrame(QWidget *frame);
    void SetAboutFrame(TAboutFrame *frame);
    QWidget *OptionsFrame() const;
    TAboutFrame *AboutFrame() const;
    bool OptionsCloseVisible() const { return optionsCloseVisible_; }
    void SetOptionsCloseVisible(bool visible);
    TLinkEdit *OptionsCloseLink() const;
    // Switches the settings and about pages off, without a macro line (a video opening or a side
    // panel shown takes their place).
    void CloseSettingsAndAbout();
    // The help and script windows, once they exist; closing one with its own close button
    // unchecks its action.
    void SetHelpForm(QWidget *form);
    void SetScriptForm(QWidget *form);

    // The program's image list, held as long as the manager lives.
    TSharedImages &Images() const { return images_; }

    // Components credited on the about page: names and their addresses, in parallel.
    QStringList TitreUses, UrlUses;

    // The maker's addresses.
    static QString HomePage();
    static QString DocumentationPage();
    static QString ForumPage();
    static QString MailAddress();
    // "mailto:" with the subject "About <program title>" and an empty body.
    static QString MailToAddress();

    // The link names of the two close links and the hint they show.
    static const QString CloseOptionsLink, CloseAboutLink, CloseLinkHint;
    // "Type <key> to close this page or <link NAME>click here</link>."
    static QString CloseLinkText(const QString &key, const QString &linkName);

  protected:
    void CreateActions() override;
    void LinkActions() override;
    void InitActions() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    enum Page { OptionsPage, CustomPage, AboutPage, PageCount };
    void InitPage(Page page, TCheckAction *action, const QString &caption);
    void ShowPage(Page page, bool shown);
    void InitWindowAction(TCheckAction *action, const QString &caption, QPointer<QWidget> &form);
    void InitBounds();
    void LayoutPanels();
    void PlaceCloseLink();
    void CloseLinkClicked(const QString &link);

    TSharedImages &images_;
    QPointer<QWidget> winControl_;
    int topInset_ = 0;
    // Children of the host window: they may go before this component does.
    QPointer<TPagePanel> panels_[PageCount];
    QPointer<QWidget> optionsFrame_;
    TCheckAction *pageActions_[PageCount] = {};
    QPointer<TAboutFrame> aboutFrame_;
    QPointer<TLinkEdit> closeLink_;
    bool optionsCloseVisible_ = true;
    QPointer<QWidget> helpForm_, scriptForm_;

    TCheckAction *caScript_ = nullptr, *caHelp_ = nullptr, *caAbout_ = nullptr, *caOptions_ = nullptr,
                 *caCustom_ = nullptr;
    TNopeAction *naQuit_ = nullptr, *naEMail_ = nullptr, *naHomePage_ = nullptr;
    TRectAction *raFormSave_ = nullptr;
};
