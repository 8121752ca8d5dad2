#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the built program as a user would for a command-line job: on the offscreen platform,
// with silent audio and a settings folder of its own.
namespace ProgramJob
{

QProcessEnvironment Environment(const QString &configFolder);

// Runs kestrin with `arguments`; true when it ended by itself, within a minute, with exit code 0.
// `errors` gets what it wrote to standard error.
bool Run(const QStringList &arguments, const QString &configFolder, QString *errors = nullptr);

} // namespace ProgramJob
