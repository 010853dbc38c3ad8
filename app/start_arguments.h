// What `torvane` is started with: --help, --version, or the number of the
// map to open (`torvane 42`); Qt's own options are taken by Qt itself.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace torvane::app {

struct StartArguments {
    bool help = false;
    bool version = false;
    std::optional<std::int32_t> number;
    // One line, the echoed arguments' control characters escaped; empty
    // when the arguments are good.
    QString error;
    // The error is an option this program does not know, which may be one
    // of Qt's own until Qt has taken those.
    bool unknownOption = false;
};

// Reads the program's arguments, the program's name first.
StartArguments readStartArguments(const QStringList& arguments);

// What --help prints, and --version ("torvane 1.0.0").
QString startHelp();
QString startVersion();

// The exit status of a usage error, as torvane-cli's.
constexpr int usageErrorStatus = 2;

}  // namespace torvane::app
