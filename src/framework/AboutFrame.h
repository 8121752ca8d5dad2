#pragma once

#include <QFrame>
#include <QStringList>

class QLabel;
class TLinkEdit;

// The about page: the program's pictures and title, who made it and when, links to its home
// page, documentation and forum, the components it credits, and a link that closes the page.
// Its texts are rebuilt each time it is shown. UI thread only.
class TAboutFrame : public QFrame
{
    Q_OBJECT
  public:
    explicit TAboutFrame(QWidget *parent = nullptr);

    // Refills the title, the information text (crediting `titreUses`, each linked to the address
    // of the same rank in `urlUses`) and the close link.
    void Rebuild(const QStringList &titreUses, const QStringList &urlUses);
    // The marked-up information text.
    static QString InformationText(const QStringList &titreUses, const QStringList &urlUses);

    QLabel *TitleLabel() const { return title_; }
    TLinkEdit *InformationLabel() const { return information_; }
    TLinkEdit *CloseLink() const { return closeLink_; }

  private:
    QLabel *title_;
    TLinkEdit *information_;
    TLinkEdit *closeLink_;
};
