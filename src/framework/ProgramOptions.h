#pragma once

#include <QStringList>

// The program's own options ("--help", "--version", "--verbose", "--script FILE"): given on the
// command line among the switches, read by main(), and no switches themselves.
namespace ProgramOptions
{

// The option whose value is the next argument.
inline constexpr const char *Script = "--script";

// `arguments` without the program's options and their values.
QStringList Switches(const QStringList &arguments);

} // namespace ProgramOptions
