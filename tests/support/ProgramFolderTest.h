#pragma once

// A test of the program on a program folder of its own, with empty portable preferences and a
// registry store beside them, and a dialog service that answers as the test needs for the
// test's length.
#include "support/AnsweringDialogs.h"

#include "platform/registry/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ProgramFolderTest : public ::testing::Test
{
  public: // the cases of table tests start afresh through it
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto answering = std::make_unique<AnsweringDialogs>();
        dialogs = answering.get();
        previous = DialogService::Install(std::move(answering));
    }
    void TearDown() override
    {
        ReleaseProgram();
        DialogService::Install(std::move(previous));
    }

    // A fresh program folder (with its pictures folder and an empty Kestrin.ini) becomes the
    // folder; the dialogs forget what they were shown.
    void NewProgramFolder()
    {
        folder = dir.filePath(QString("case%1").arg(++caseCount)) + "/";
        ASSERT_TRUE(QDir().mkpath(Pictures()));
        QFile ini(folder + "Kestrin.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.close();
        dialogs->answers.clear();
        dialogs->questions.clear();
        dialogs->messages.clear();
    }
    // The registry store of the folder, made afresh (as a new start of the program reads it).
    RegistryStore *FreshRegistry()
    {
        registry = std::make_unique<RegistryStore>(folder + "config/registry.reg");
        return registry.get();
    }
    QString Pictures() const { return folder + "pictures/"; }

    QTemporaryDir dir;
    int caseCount = 0;
    QString folder;
    std::unique_ptr<RegistryStore> registry;
    std::unique_ptr<DialogService> previous;
    AnsweringDialogs *dialogs = nullptr;

  protected:
    // Ends what runs on the folder, before the dialog service it uses goes.
    virtual void ReleaseProgram() = 0;
};
