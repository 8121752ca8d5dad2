/*
 * Stands in for the program's dialog service in tests: once installed, it takes each answer from a
 * queue the test fills beforehand and records the texts it saw, so the test can check them
 * afterwards.
 */
#pragma once

#include "platform/shell/DialogService.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <deque>

// Answers questions by button label, in turn ("No" when none is left), chooses `folderChoice`
// in folder dialogs, and keeps every text it was shown.
class AnsweringDialogs final : public DialogService
{
  public:
    int Ask(const Question &q) override
    {
        // A question with a single choice counts as a message. It goes into `messages`, takes no
        // queued answer and returns that choice's id.
        if (q.choices.size() == 1) {
            messages << q.text;
            return q.choices.first().id;
        }
        questions << q.text;
        const QString label = answers.empty() ? QString("No") : answers.front();
        if (!answers.empty())
            answers.pop_front();
        for (const Choice &c : q.choices)
            if (c.label == label)
                return c.id;
        // An unknown label fails the test but still returns the headless answer, so the run can go
        // on.
        ADD_FAILURE() << "no button " << label.toStdString();
        return q.headlessAnswer;
    }
    int RunModal(QDialog &, int headlessAnswer, const QString &) override { return headlessAnswer; }
    QString OpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString FolderName(QWidget *, const QString &, const QString &) override { return folderChoice; }

    std::deque<QString> answers;
    QStringList questions;
    QStringList messages;
    QString folderChoice;
};
