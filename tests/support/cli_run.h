// Running torvane-cli as a program from a test: its exit status and the bytes
// it wrote to stdout and stderr.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

namespace torvane::test_support {

struct CliRun {
    int status;  // -1 when the program did not end normally
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `command` and `args`, waiting up to `timeoutMs`.
inline CliRun runCli(const QString& program, const QString& command, const QStringList& args,
                     int timeoutMs = 60000) {
    QProcess process;
    process.start(program, QStringList{command} + args);
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << "torvane-cli did not finish";
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

// The arguments as one line, for failure messages.
inline std::string joined(const QStringList& args) {
    return args.join(QLatin1Char(' ')).toStdString();
}

}  // namespace torvane::test_support
