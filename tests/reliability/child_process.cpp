/*
 * Runs a program with fork and execv and gathers how it ended, what it printed, how long it took
 * and its peak memory. Output goes to memory files instead of pipes, so a child that prints much
 * cannot stall on a full pipe, and the parent reads them after it has ended. Meanwhile the parent
 * polls, calling the watch and applying the time limit.
 */
#include "child_process.h"

#include "obstacles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace torvane::reliability {

namespace {

std::string readAndClose(int fd) {
    std::string text;
    // The child shares this file's offset, which its output has moved to the end.
    lseek(fd, 0, SEEK_SET);
    char chunk[8192];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

}  // namespace

ChildRun runChild(const std::vector<std::string>& argv, const ChildSetup& setup) {
    ChildRun result;
    const int out = memfd_create("child-stdout", 0);
    const int err = memfd_create("child-stderr", 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        int target = out;
        if (!setup.stdoutPath.empty()) {
            target = open(setup.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        dup2(target, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // An ignored signal stays ignored across exec, so the default is restored for the child.
        std::signal(SIGXFSZ, SIG_DFL);
        if (setup.fileSizeLimit > 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(setup.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (!setup.workingFolder.empty() && chdir(setup.workingFolder.c_str()) != 0) {
            _exit(126);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!setup.runtimeFolder.empty()) {
            setenv("XDG_RUNTIME_DIR", setup.runtimeFolder.c_str(), 1);
        }
        for (const auto& [name, value] : setup.environment) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        if (setup.withoutFileOverride) {
            dropFileOverrideInChild();
        }
        // Last, since the steps above still use these descriptors.
        for (const int fd : setup.closedDescriptors) {
            close(fd);
        }
        execv(args[0], args.data());
        // Reached only when execv fails; 126 above means the working folder could not be entered.
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    bool watching = static_cast<bool>(setup.watch);
    // Zero means still running. The call that reaps the child also fills in its usage.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (watching && setup.watch(pid)) {
            watching = false;
        }
        const std::chrono::duration<double> ran = std::chrono::steady_clock::now() - start;
        // The loop goes on after the kill, as the child must still be reaped; `killed` prevents a
        // second kill.
        if (ran.count() > setup.timeoutSeconds && !result.killed) {
            kill(pid, SIGKILL);
            result.killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakKilobytes = usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    result.out = readAndClose(out);
    result.err = readAndClose(err);
    return result;
}

int lineCount(const std::string& text) {
    int lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    // "a\nb" has one break and an unended line, so 2; empty text gives 0.
    return lines + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace torvane::reliability
