// Every input that ever broke a fuzz target, with the targets' seeds, replayed
// through the targets' own checks; and a few inputs too large for the seeds.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <span>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"

namespace torvane::fuzz {
namespace {

using Check = std::optional<std::string> (*)(std::span<const std::uint8_t>);

// The span borrows the array's buffer, so the array has to outlive it. The length is passed along,
// so zero bytes inside the data reach the check.
std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

// The files of the target's seed folder and of its regression folder.
std::vector<QString> inputsOf(const QString& target) {
    std::vector<QString> files;
    for (const QString& folder :
         {QStringLiteral(TORVANE_SOURCE_DIR "/fuzz/seeds/") + target,
          QStringLiteral(TORVANE_SOURCE_DIR "/tests/reliability/fuzz_inputs/") + target}) {
        const QDir dir(folder);
        // A folder that does not exist lists as empty, so a target without one of the two folders
        // still works. Sorting by name keeps the replay order the same everywhere.
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            files.push_back(dir.filePath(name));
        }
    }
    return files;
}

struct Target {
    const char* name;
    Check check;
    std::vector<QByteArray> extra;  // inputs made here
};

QByteArray arguments(const std::vector<QByteArray>& words) {
    QByteArray joined;
    for (const QByteArray& w : words) {
        // The zero byte stands between words, not after the last: {"export", "1"} becomes 6 + 1 +
        // 1 = 8 bytes.
        if (!joined.isEmpty()) {
            joined += '\0';
        }
        joined += w;
    }
    return joined;
}

class FuzzRegression : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzRegression, EveryKeptInputPasses) {
    const Target& target = GetParam();
    // Parse-only writes nothing: a command that forgets it shows up here.
    const QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString home = QDir::currentPath();
    // The current folder belongs to the whole process. From here on a relative path such as x.bmp
    // lands in the scratch folder, so the source folder macro has to hold an absolute path.
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));
    const std::vector<QString> files = inputsOf(QString::fromLatin1(target.name));
    // Without this, a wrong path would leave the loop nothing to replay and the test would pass.
    EXPECT_FALSE(files.empty()) << "no seeds found for " << target.name;
    for (const QString& file : files) {
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray data = in.readAll();
        // A check returns nothing when the input passes; otherwise its text is printed with the
        // file's path.
        EXPECT_EQ(target.check(bytesOf(data)), std::nullopt) << file.toStdString();
    }
    for (const QByteArray& data : target.extra) {
        // An extra input can be a megabyte long, so a failure shows only its first 60 bytes.
        EXPECT_EQ(target.check(bytesOf(data)), std::nullopt) << data.left(60).toStdString();
    }
    // Hidden entries are listed too, so a dot file left behind also fails the test.
    EXPECT_EQ(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList())
        << "files were written";
    // Leaves the scratch folder before its destructor removes it.
    QDir::setCurrent(home);
}

const Target targets[] = {
    {"number_field",
     checkNumberField,
     {QByteArray(1 << 20, '9'), "-" + QByteArray(1 << 20, '1'), QByteArray(1 << 16, ' ') + "42",
      QByteArray(1 << 16, '\0'), QByteArray(1 << 16, '\xff')}},
    {"command_line",
     checkCommandLine,
     {arguments({"check", "--from", "1", "--to", "2147483647"}),
      arguments({"dump", "--digest", "--from", "1", "--to", "2147483647", "--threads", "1024"}),
      arguments({"export", "1", "/nonexistent/folder/x.bmp", "--force"}),
      arguments({"export", "1", "x.bmp"}), arguments({"dump", QByteArray(1 << 16, '7')}),
      arguments({"check", "--from", QByteArray(1 << 16, '-')}),
      arguments(std::vector<QByteArray>(200, "--help")), arguments({"--version"}),
      arguments({"dump", "--help"}), arguments({"check", "--help"}), QByteArray("\xff\xfe\xfd", 3),
      // Line breaks and other controls in what is echoed.
      arguments({"dump", "5\nfake: line"}), arguments({"export", "5\n", "x.png"}),
      arguments({"export", "5", "x.p\r\nng"}), arguments({"no\ncommand"}),
      arguments({"--no\nsuch"}), arguments({"export", "--format", "p\x1b[2Jng", "1", "x"}),
      arguments({"check", "--from", "1\n2", "--to", "3"}),
      arguments({"export", "1", "x.png", "--scale", "2", "--scale", "3"}),
      arguments({"export", "5", "-5.png"}), arguments({"--version", "extra"})}},
};

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique;
// that is why the targets are spelled with underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(targets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::fuzz
