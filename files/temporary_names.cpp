#include "files/temporary_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

namespace torvane::exporting {

namespace {

constexpr std::string_view prefix = ".torvane-";
constexpr std::string_view suffix = ".tmp";

// The table of names in flight. A slot is free, being filled, or holds a
// name; the signal handler reads only those that hold one. Lock-free atomics
// are what a handler may touch.
enum SlotState : int { freeSlot, fillingSlot, heldSlot };
struct Slot {
    std::atomic<int> state{freeSlot};
    int folderFd = -1;
    char name[64] = {};
};
// A batch holds a name per thread and per file of a group waiting for its
// flush: far fewer than this. A name that finds no slot is still written,
// only not removed by a signal.
constexpr int slotCount = 4096;
Slot nameTable[slotCount];
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void removeAndEnd(int signal) {
    for (Slot& slot : nameTable) {
        if (slot.state.load(std::memory_order_acquire) == heldSlot) {
            unlinkat(slot.folderFd, slot.name, 0);
        }
    }
    // The handler was reset to the default on entry; the signal raised again
    // ends the program as soon as the handler returns.
    raise(signal);
}

// The decimal digits at the start of `text`, at least one and no leading
// zero, taken off it; nothing otherwise.
std::optional<unsigned long long> takeNumber(std::string_view& text) {
    std::size_t n = 0;
    unsigned long long value = 0;
    while (n < text.size() && n < 19 && text[n] >= '0' && text[n] <= '9') {
        value = value * 10 + static_cast<unsigned>(text[n] - '0');
        ++n;
    }
    if (n == 0 || (text[0] == '0' && n > 1)) {
        return std::nullopt;
    }
    text.remove_prefix(n);
    return value;
}

bool take(std::string_view& text, std::string_view part) {
    if (!text.starts_with(part)) {
        return false;
    }
    text.remove_prefix(part.size());
    return true;
}

}  // namespace

QByteArray temporaryName() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 random{std::random_device{}()};
    char name[64];
    std::snprintf(name, sizeof name, ".torvane-%ld-%u-%08x.tmp", static_cast<long>(getpid()),
                  counter++, static_cast<unsigned>(random()));
    return QByteArray(name);
}

std::optional<long> temporaryNameOwner(std::string_view name) {
    if (!take(name, prefix)) {
        return std::nullopt;
    }
    const std::optional<unsigned long long> pid = takeNumber(name);
    if (!pid || *pid == 0 || *pid > 0x7FFFFFFFu || !take(name, "-") || !takeNumber(name) ||
        !take(name, "-") || name.size() != 8 + suffix.size() || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    for (const char c : name.substr(0, 8)) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return std::nullopt;
        }
    }
    return static_cast<long>(*pid);
}

RegisteredName::RegisteredName(int folderFd, const QByteArray& name) {
    if (static_cast<std::size_t>(name.size()) >= sizeof(Slot::name)) {
        return;
    }
    static std::atomic<unsigned> start{0};
    const unsigned first = start++;
    for (int i = 0; i < slotCount; ++i) {
        Slot& slot = nameTable[(first + static_cast<unsigned>(i)) % slotCount];
        int expected = freeSlot;
        if (!slot.state.compare_exchange_strong(expected, fillingSlot, std::memory_order_acquire)) {
            continue;
        }
        slot.folderFd = folderFd;
        std::memcpy(slot.name, name.constData(), static_cast<std::size_t>(name.size()) + 1);
        slot.state.store(heldSlot, std::memory_order_release);
        slot_ = static_cast<int>((first + static_cast<unsigned>(i)) % slotCount);
        return;
    }
}

RegisteredName::~RegisteredName() {
    if (slot_ >= 0) {
        nameTable[slot_].state.store(freeSlot, std::memory_order_release);
    }
}

void removeTemporariesOnSignals() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        // A signal ignored from the start (nohup's hang-up) stays ignored.
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = removeAndEnd;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(signal, &action, nullptr);
    }
}

int removeStaleTemporaries(int folderFd) {
    const int listFd = openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) {
        return 0;
    }
    DIR* dir = fdopendir(listFd);
    if (dir == nullptr) {
        close(listFd);
        return 0;
    }
    int removed = 0;
    const long self = static_cast<long>(getpid());
    while (const dirent* entry = readdir(dir)) {
        const std::optional<long> owner = temporaryNameOwner(entry->d_name);
        if (!owner || *owner == self) {
            continue;
        }
        // Still running, or not ours to ask about: not stale.
        if (kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat there {};
        if (fstatat(listFd, entry->d_name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(there.st_mode) && there.st_uid == geteuid() &&
            unlinkat(listFd, entry->d_name, 0) == 0) {
            ++removed;
        }
    }
    closedir(dir);
    return removed;
}

}  // namespace torvane::exporting
