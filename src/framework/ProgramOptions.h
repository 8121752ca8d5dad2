#pragma once

#include <QStringList>

// The program's own options ("--help", "--version", "--verbose", "--no-window", "--script FILE",
// "--script-timeout SECONDS"): given on the command line among the switches, read by main(), and
// no switches themselves.
namespace ProgramOptions
{

// The options whose value is the next argument.
inline constexpr const char *Script = "--script";
inline constexpr const char *ScriptTimeout = "--script-timeout";
// Runs the switches without the window.
inline constexpr const char *NoWindow = "--no-window";

// The exit status of a command line that is wrong.
inline constexpr int UsageStatus = 2;

// `arguments` without the program's options and their values.
QStringList Switches(const QStringList &arguments);
// The arguments (after the program's name) that look like options ("--...") but are none of
// the program's, "--script" without its file, and "--script-timeout" without a positive number.
QStringList Unknown(const QStringList &arguments);

} // namespace ProgramOptions
