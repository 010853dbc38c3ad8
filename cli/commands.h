// The sub-commands of torvane-cli. Each takes the arguments that follow its
// name and returns the process exit status: 0 done, 1 a failure while doing
// it (a file not written), 2 a usage error (bad number, unknown option).
#pragma once

#include <QCommandLineParser>
#include <QStringList>

namespace torvane::cli {

constexpr int exitOk = 0;
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

struct Command {
    const char* name;
    const char* summary;
    // Painting text needs the GUI application object (fonts); the others run
    // on a plain core application.
    bool needsGui;
    int (*run)(const QStringList& args);
};

// The sub-commands, each in a file of its own (dump_command.cpp, ...).
int runDump(const QStringList& args);
int runExport(const QStringList& args);
int runCheck(const QStringList& args);

// Set by the argument fuzzer, off otherwise. A command then parses and checks
// its arguments, reports what is wrong with them as usual, and returns the
// status it would start with instead of doing anything: no map made, no file
// written, nothing printed on stdout (help and version included).
extern bool parseOnly;

// Prints "torvane-cli: <message>" as one line on stderr and returns exitUsage.
int usageError(const QString& message);
// Prints a command's help on stdout, its usage line naming "torvane-cli
// <command>" rather than the program's path.
void printCommandHelp(const QCommandLineParser& parser, const QString& command);

// Prints "torvane-cli: <message>" as one line on stderr.
void printError(const QString& message);

}  // namespace torvane::cli
