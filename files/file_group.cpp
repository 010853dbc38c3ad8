#include "files/file_group.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "console/standard_output.h"

namespace torvane::exporting {

FileGroup::FileGroup(const Folder& folder, std::size_t capacity)
    : folder_(folder), capacity_(std::max<std::size_t>(capacity, 1)) {}

FileGroup::~FileGroup() {
    finish();
}

std::size_t FileGroup::defaultCapacity() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 256;
    }
    return std::clamp<std::size_t>(static_cast<std::size_t>(limit.rlim_cur / 4), 8, 256);
}

std::vector<FileGroup::Named> FileGroup::add(QByteArray name, std::unique_ptr<CheckedFile> file) {
    std::vector<Waiting> full;
    {
        const std::lock_guard guard(lock_);
        waiting_.push_back({std::move(name), std::move(file)});
        if (waiting_.size() < capacity_) {
            return {};
        }
        full.swap(waiting_);
    }
    return nameAll(std::move(full));
}

std::vector<FileGroup::Named> FileGroup::finish() {
    std::vector<Waiting> rest;
    {
        const std::lock_guard guard(lock_);
        rest.swap(waiting_);
    }
    return nameAll(std::move(rest));
}

std::vector<FileGroup::Named> FileGroup::nameAll(std::vector<Waiting> group) {
    std::vector<Named> named;
    if (group.empty()) {
        return named;
    }
    // A descriptor on the file system for both flushes: the folder's, or,
    // when it could be opened only as a path, a file's, kept past its naming.
    int syncFd = -1;
    if (folder_.readable()) {
        syncFd = folder_.fd();
    } else {
        for (const Waiting& w : group) {
            if (w.file->descriptor() >= 0) {
                syncFd = dup(w.file->descriptor());
                break;
            }
        }
    }
    // Every file's data first.
    std::optional<std::string> unflushed;
    if (syncFd >= 0 && syncfs(syncFd) != 0) {
        unflushed = systemReason(errno);
    }
    bool anyNamed = false;
    for (Waiting& w : group) {
        if (unflushed) {
            named.push_back({std::move(w.name), WriteFailure{false, *unflushed}});
        } else {
            named.push_back({std::move(w.name), w.file->giveName()});
            anyNamed = anyNamed || !named.back().failure;
        }
        w.file.reset();
    }
    // Then the names. A folder that may not be read is flushed with its file
    // system; some file systems cannot flush a folder at all.
    if (anyNamed && syncFd >= 0) {
        const bool synced = folder_.readable()
                                ? fsync(syncFd) == 0 || errno == EINVAL || errno == EROFS
                                : syncfs(syncFd) == 0;
        if (!synced) {
            const std::string reason = systemReason(errno);
            for (Named& n : named) {
                if (!n.failure) {
                    n.failure = WriteFailure{false, reason};
                }
            }
        }
    }
    if (syncFd >= 0 && !folder_.readable()) {
        close(syncFd);
    }
    return named;
}

}  // namespace torvane::exporting
