// The fixture of the tests that run torvane-cli export as the user runs it:
// a folder of its own, the command run with "@" standing for that folder,
// and the bytes the export library writes for comparison.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>

#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_files.h"

namespace torvane::export_test {

struct Outcome {
    int status = -1;
    QString out;
    QStringList errorLines;
};

class ExportCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir("runtime"));
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    // Runs torvane-cli with `args`; "@" at the start of an argument stands for
    // the test's folder.
    Outcome run(const QStringList& args) const {
        QStringList resolved;
        for (const QString& a : args) {
            resolved << (a.startsWith('@') ? path(a.mid(1)) : a);
        }
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A runtime folder of its own, so that Qt has nothing to say about it.
        env.insert("XDG_RUNTIME_DIR", path("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"),
                      QStringList{"export"} + resolved);
        EXPECT_TRUE(process.waitForFinished(60000));
        Outcome result;
        result.status = process.exitCode();
        result.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        result.errorLines =
            QString::fromLocal8Bit(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
        return result;
    }

    QByteArray readAll(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeAll(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    static QByteArray exported(std::int32_t number, exporting::PictureFormat format,
                               const exporting::ExportOptions& options = {},
                               exporting::LeaveOut leaveOut = {}) {
        return exporting::encodePicture(
            *exporting::makeMap(number, exporting::exportName(number), leaveOut).picture, format,
            options);
    }

    QTemporaryDir dir_;
};

}  // namespace torvane::export_test
