// Running torvane-cli as a child process with arguments given as bytes (which
// QProcess would take as text), stdout sent where the test says, a file size
// limit with the signal at its default, and a time limit.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torvane::reliability {

struct ChildSetup {
    // Where stdout goes: a file to create, or a device such as /dev/full;
    // empty: captured.
    std::string stdoutPath;
    // RLIMIT_FSIZE in bytes; 0: no limit set.
    off_t fileSizeLimit = 0;
    // Killed after this many seconds.
    double timeoutSeconds = 120;
    // Set in the child's environment (for Qt's runtime folder).
    std::string runtimeFolder;
    // The child's working folder; empty: this process's.
    std::string workingFolder;
    // Standard descriptors (0 to 2) the child starts with closed.
    std::vector<int> closedDescriptors;
    // Set in the child's environment after the rest, or unset when nothing
    // (QT_QPA_PLATFORM is offscreen unless this says otherwise).
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // The child starts without the capabilities that let root write anywhere.
    bool withoutFileOverride = false;
    // Called with the child's pid about every 5 ms while it runs, until it
    // returns true: to signal it, or change its files, midway.
    std::function<bool(pid_t)> watch;
};

struct ChildRun {
    int status = -1;         // the exit status, -1 when it did not exit
    int signal = 0;          // the signal that ended it, if one did
    bool killed = false;     // the time limit ended it
    std::string out;         // captured stdout
    std::string err;         // captured stderr
    double seconds = 0;      // how long it ran
    long peakKilobytes = 0;  // its largest resident memory, and its children's
};

ChildRun runChild(const std::vector<std::string>& argv, const ChildSetup& setup = {});

// The number of lines in `text`: its line breaks, plus one for an unended last line.
int lineCount(const std::string& text);

}  // namespace torvane::reliability
