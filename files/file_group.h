// A batch's files, named in groups, so that every file's data is on the disk
// before its name appears, at one flush per group rather than one per file:
// the files of a group are written (each CheckedFile completed, with
// syncEach off, its data on its way to the disk), then one syncfs flushes
// them all, then each takes its name, then one flush of the folder makes the
// names last. A power loss leaves each file whole under its name, or no name.
#pragma once

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "files/checked_file.h"

namespace torvane::exporting {

class FileGroup {
  public:
    // What became of one file of a group.
    struct Named {
        QByteArray name;  // as given to add
        std::optional<WriteFailure> failure;
    };

    // Names a group when it holds `capacity` files; a file holds a
    // descriptor while it waits. The folder must outlive the group.
    FileGroup(const Folder& folder, std::size_t capacity);
    // Names the files still waiting; what became of them is not reported.
    ~FileGroup();
    FileGroup(const FileGroup&) = delete;
    FileGroup& operator=(const FileGroup&) = delete;

    // Takes a completed file; when that fills the group, names the group and
    // returns what became of each of its files, otherwise nothing. Safe to
    // call from several threads at once: a group is named by the thread that
    // filled it while the others go on.
    std::vector<Named> add(QByteArray name, std::unique_ptr<CheckedFile> file);
    // Names the files still waiting, and returns what became of them.
    std::vector<Named> finish();

    // A quarter of the open files this process may have, from 8 to 256: a
    // batch's threads hold one each besides.
    static std::size_t defaultCapacity();

  private:
    struct Waiting {
        QByteArray name;
        std::unique_ptr<CheckedFile> file;
    };
    std::vector<Named> nameAll(std::vector<Waiting> group);

    const Folder& folder_;
    std::size_t capacity_;
    std::mutex lock_;
    std::vector<Waiting> waiting_;
};

}  // namespace torvane::exporting
