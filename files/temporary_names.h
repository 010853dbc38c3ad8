// The names that files get while they are written, where a file system cannot
// make a file without a name: ".torvane-<pid>-<n>-<hex>.tmp" beside the
// target. Each such name is kept in a table while it exists, so that an
// interrupt, a termination or a hang-up removes it before the program ends;
// and a later run into the folder removes those that a program of this
// user left when it was killed outright (kill -9, a crash, a power loss):
// the name says which process made it, and that process is gone.
#pragma once

#include <QByteArray>
#include <optional>
#include <string_view>

namespace torvane::exporting {

// A fresh temporary name for this process: hidden, short whatever the
// target's name, and unlikely to be taken (O_EXCL or a link makes sure).
QByteArray temporaryName();

// The process id in a temporary name, when `name` is one exactly.
std::optional<long> temporaryNameOwner(std::string_view name);

// A temporary name in the folder of `folderFd`, in the table for as long as
// this lives: registered before the file is made, so that no moment passes
// in which the file exists unlisted. The descriptor must stay open while the
// name is registered.
class RegisteredName {
  public:
    RegisteredName(int folderFd, const QByteArray& name);
    ~RegisteredName();
    RegisteredName(const RegisteredName&) = delete;
    RegisteredName& operator=(const RegisteredName&) = delete;

  private:
    int slot_ = -1;
};

// Installs the handlers of SIGINT, SIGTERM and SIGHUP: each removes every
// registered name and then ends the program by that signal, as it would
// have ended without the handler (a shell sees status 128 + the signal).
void removeTemporariesOnSignals();

// Removes from the folder of `folderFd`, which must be open for reading, the
// temporary names that are regular files of this user whose process no
// longer runs. Returns how many went.
int removeStaleTemporaries(int folderFd);

}  // namespace torvane::exporting
