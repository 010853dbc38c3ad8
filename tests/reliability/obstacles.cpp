/*
 * Makes writing files fail in ways a test can arrange: permissions that bind even root, a limit on
 * file size, and a small file system that fills up. The classes set their obstacle up in the
 * constructor and take it away in the destructor, so it lasts as long as the object. The two
 * InChild functions restore nothing and are meant for a child process about to call exec.
 */
#include "obstacles.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace torvane::reliability {

namespace {

// Permission overrides, reading and searching anywhere, and acting as the
// owner of any file: what lets root write into a folder of mode 0555.
constexpr int overrides[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};

// The capability calls have no wrapper in the C library without libcap.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    // Version 3 splits each capability set over two 32-bit words, hence the array of two; pid 0
    // means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    const long result =
        set ? syscall(SYS_capset, &header, data) : syscall(SYS_capget, &header, data);
    return result == 0;
}

}  // namespace

WithoutFileOverride::WithoutFileOverride() {
    if (geteuid() != 0) {
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) {
        return;
    }
    saved_[0] = data[0].effective;
    saved_[1] = data[1].effective;
    for (const int cap : overrides) {
        // Only the effective bits are cleared. The permitted ones stay, which is what lets the
        // destructor raise them again.
        data[cap / 32].effective &= ~(1u << (cap % 32));
    }
    dropped_ = capabilities(data, true);
}

WithoutFileOverride::~WithoutFileOverride() {
    if (!dropped_) {
        return;
    }
    __user_cap_data_struct data[2]{};
    if (capabilities(data, false)) {
        data[0].effective = saved_[0];
        data[1].effective = saved_[1];
        capabilities(data, true);
    }
}

void dropFileOverrideInChild() {
    if (geteuid() != 0) {
        return;
    }
    for (const int cap : overrides) {
        // For root, exec rebuilds the capabilities from the bounding set, so clearing effective
        // bits would not last into the new program.
        prctl(PR_CAPBSET_DROP, cap, 0, 0, 0);
    }
}

FileSizeLimit::FileSizeLimit(off_t bytes) {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    savedCurrent_ = limit.rlim_cur;
    // By default this signal ends the process; ignored, it lets the write fail with EFBIG. Only
    // the soft limit is lowered, so it can be raised again.
    savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(savedCurrent_);
    // The limit goes back before the handler, so the default action never meets the low limit.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, savedHandler_);
}

void limitFileSizeInChild(off_t bytes) {
    // An ignored signal stays ignored across exec.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

SmallFileSystem::SmallFileSystem(const QString& folder, const std::string& size)
    : folder_(QFile::encodeName(folder).toStdString()) {
    const std::string options = "size=" + size + ",mode=0755";
    if (mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        error_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        // Detaching works even while a file there is open, where a plain unmount fails as busy.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

bool refusesNewFiles(const QString& folder) {
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(".probe"));
    // Creating a file is the real test, since mode bits do not bind root. O_EXCL spares an
    // existing .probe, which counts as a refusal.
    const int fd = open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return true;
    }
    close(fd);
    unlink(probe.constData());
    return false;
}

}  // namespace torvane::reliability
