/*
 * Supplies the widget-based and headless dialog services and keeps the one in use. Current creates
 * a service on first use: headless when the Qt platform is offscreen, widget-based otherwise.
 * Install swaps that service and returns the one it replaced. The widget service turns the clicked
 * button back into its choice id. The headless one prints each question and the answer taken to
 * standard error and returns the preset answer, and its choosers return empty text as a cancel.
 */
#include "DialogService.h"

#include <QDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace
{

// Real dialogs on the user's display.
class WidgetDialogService final : public DialogService
{
  public:
    int Ask(const Question &q) override
    {
        QMessageBox box(q.inform ? QMessageBox::Information : QMessageBox::Question, q.title, q.text);
        QList<std::pair<QAbstractButton *, int>> buttons;
        for (const Choice &c : q.choices) {
            // Every button gets AcceptRole; the list pairs each button with its id because the box
            // reports the clicked button, not an id.
            QPushButton *b = box.addButton(c.label, QMessageBox::AcceptRole);
            buttons.append({b, c.id});
            if (c.id == q.defaultChoice)
                box.setDefaultButton(b);
        }
        box.exec();
        for (const auto &[button, id] : buttons)
            if (box.clickedButton() == button)
                return id;
        // When no button was clicked, the result is the default if one is set, else
        // headlessAnswer; with defaultChoice -1 and headlessAnswer 2, the result is 2.
        return q.defaultChoice >= 0 ? q.defaultChoice : q.headlessAnswer;
    }
    int RunModal(QDialog &dialog, int, const QString &) override { return dialog.exec(); }
    QString OpenFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, title, folder, filter);
    }
    QString SaveFileName(QWidget *parent, const QString &title, const QString &path,
                         const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
    QString FolderName(QWidget *parent, const QString &title, const QString &folder) override
    {
        return QFileDialog::getExistingDirectory(parent, title, folder);
    }
};

// Nobody can answer: print the question and the answer taken, never wait.
class HeadlessDialogService final : public DialogService
{
  public:
    int Ask(const Question &q) override
    {
        QString answer;
        // The answer is the label of the last choice carrying the headlessAnswer id, and stays
        // empty when no choice has it.
        for (const Choice &c : q.choices)
            if (c.id == q.headlessAnswer)
                answer = c.label;
        Print(q.title + QLatin1String(": ") + q.text, answer);
        return q.headlessAnswer;
    }
    int RunModal(QDialog &dialog, int headlessAnswer, const QString &answerText) override
    {
        Print(dialog.windowTitle(), answerText);
        return headlessAnswer;
    }
    QString OpenFileName(QWidget *, const QString &title, const QString &, const QString &) override
    {
        return Cancelled(title);
    }
    QString SaveFileName(QWidget *, const QString &title, const QString &, const QString &) override
    {
        return Cancelled(title);
    }
    QString FolderName(QWidget *, const QString &title, const QString &) override { return Cancelled(title); }

  private:
    static void Print(const QString &question, const QString &answer)
    {
        std::fprintf(stderr, "%s\n  -> %s\n", qUtf8Printable(question), qUtf8Printable(answer));
    }
    static QString Cancelled(const QString &title)
    {
        Print(title, QStringLiteral("cancel"));
        return {};
    }
};

std::unique_ptr<DialogService> &Installed()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

} // namespace

void DialogService::Inform(const QString &title, const QString &text)
{
    // There is one choice, id 0, which is both the default and the headless answer.
    Ask({title, text, {{0, QStringLiteral("OK")}}, 0, 0, true});
}

DialogService &DialogService::Current()
{
    auto &service = Installed();
    // A service is chosen on the first call, and again after Install(nullptr) has cleared it.
    if (!service) {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            service = std::make_unique<HeadlessDialogService>();
        else
            service = std::make_unique<WidgetDialogService>();
    }
    return *service;
}

std::unique_ptr<DialogService> DialogService::Install(std::unique_ptr<DialogService> service)
{
    // std::exchange hands the old service back, and the caller then owns it.
    return std::exchange(Installed(), std::move(service));
}
