// torvane-cli as a program: what it prints before any command, what it loads
// for the commands that need no GUI, the check of standard output, and the
// hand-over of export to the program beside it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"

namespace torvane {
namespace {

using test_support::joined;

// Runs the built torvane-cli as a child process and judges it by its exit status, stdout and
// stderr. A table of rows drives one parameterized test for what is printed before a command does
// any work, and each row names its arguments and the expected result. The other tests set up
// surroundings that a table cannot express: a full output device, a traced dynamic loader, and a
// copy of the binary alone in a temporary directory. They rely on Linux for /dev/full and the
// LD_DEBUG trace.
struct ProgramRow {
    const char* name;
    QStringList args;
    int status;
    const char* out;  // all of stdout
    const char* err;  // a part of the one line on stderr, or nothing on stderr
};

// GoogleTest finds this by argument-dependent lookup, so a failing row is shown by its name, such
// as "Help", instead of as raw bytes.
void PrintTo(const ProgramRow& row, std::ostream* out) {
    *out << row.name;
}

class ProgramTest : public ::testing::TestWithParam<ProgramRow> {};

TEST_P(ProgramTest, PrintsWhereItShouldAndEndsWithItsStatus) {
    const ProgramRow& row = GetParam();
    QProcess process;
    process.start(QStringLiteral(TORVANE_CLI), row.args);
    // False means either a timeout after 60 seconds or a program that did not start. Stopping here
    // keeps the exit code of such a run from being judged.
    ASSERT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitCode(), row.status) << err.toStdString();
    // A null pointer leaves stdout unchecked, as in the Help row, while "" demands that nothing
    // was printed.
    if (row.out != nullptr) {
        EXPECT_EQ(out.toStdString(), row.out);
    }
    // The first character is read without a null check, so each row must give a string here, ""
    // for a silent stderr.
    if (*row.err == '\0') {
        EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    } else {
        EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith("torvane-cli: ")) << err.toStdString();
        EXPECT_TRUE(err.contains(row.err)) << err.toStdString();
    }
}

// The version macro has to be a string literal, because it is joined to its neighbours at compile
// time.
const ProgramRow programRows[] = {
    {"Version", {"--version"}, 0, "torvane-cli " TORVANE_TEST_VERSION "\n", ""},
    {"Help", {"--help"}, 0, nullptr, ""},
    {"NoCommand", {}, 2, "", "no command given"},
    {"UnknownCommand", {"draw"}, 2, "", "unknown command 'draw'"},
    {"ExportUsageError", {"export", "0", "a.bmp"}, 2, "", "'0' is not a dungeon number"},
};

// The row name becomes the end of the test's name, so names must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, ProgramTest, ::testing::ValuesIn(programRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Program, ALostStandardOutputIsReportedWithStatusOne) {
    for (const QStringList& args :
         {QStringList{"dump", "1"}, QStringList{"dump", "--digest", "--from", "1", "--to", "3"},
          QStringList{"check", "--from", "1", "--to", "2"}}) {
        QProcess process;
        // The device opens normally but fails each write with ENOSPC, which is where the expected
        // "No space left on device" comes from.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(TORVANE_CLI), args);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << joined(args);
        EXPECT_EQ(process.readAllStandardError(),
                  "torvane-cli: cannot write to standard output: No space left on device\n")
            << joined(args);
    }
}

// The shared libraries a run loads, as the dynamic loader reports them.
QStringList loadedLibraries(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This makes the glibc loader write its library trace to stderr. It is added to the inherited
    // environment, so the program otherwise starts as usual.
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral(TORVANE_CLI), args);
    // These are EXPECT checks because ASSERT returns without a value, which a function returning a
    // list cannot do.
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << joined(args);
    QStringList libraries;
    for (const QString& line : QString::fromLocal8Bit(process.readAllStandardError()).split('\n')) {
        const qsizetype at = line.indexOf(QLatin1String("calling init: "));
        if (at >= 0) {
            // 14 is the length of "calling init: ". From "calling init: /lib/libc.so.6" the path
            // remains, and dirName() keeps its last part, "libc.so.6".
            libraries << QDir(line.mid(at + 14).trimmed()).dirName();
        }
    }
    return libraries;
}

// What each run may not load: dump and check start without Qt, and only
// --digest loads OpenSSL's libcrypto, which takes milliseconds to load.
struct LoadRow {
    QStringList args;
    std::vector<const char*> notLoaded;  // the starts of library names
};

TEST(Program, DumpAndCheckLoadNoQtAndNoGuiLibrary) {
    const std::vector<const char*> gui = {"libQt6", "libGL",         "libEGL",      "libOpenGL",
                                          "libGLX", "libX11",        "libxcb",      "libxkbcommon",
                                          "libicu", "libfontconfig", "libfreetype", "libglib"};
    std::vector<const char*> guiOrCrypto = gui;
    guiOrCrypto.push_back("libcrypto");
    const LoadRow rows[] = {
        {{"dump", "1"}, guiOrCrypto},
        {{"check", "--from", "1", "--to", "2"}, guiOrCrypto},
        {{"--version"}, guiOrCrypto},
        {{"dump", "--digest", "--from", "1", "--to", "2"}, gui},
    };
    for (const LoadRow& row : rows) {
        const QStringList libraries = loadedLibraries(row.args);
        // With an empty list the loop below would check nothing and pass, so a silent loader has
        // to fail here.
        ASSERT_FALSE(libraries.isEmpty()) << "the loader reported nothing for " << joined(row.args);
        // The C library is the control: finding it once shows that the trace was parsed into
        // library names.
        EXPECT_EQ(libraries.filter(QStringLiteral("libc.so")).size(), 1)
            << libraries.join(' ').toStdString();
        for (const QString& library : libraries) {
            for (const char* refused : row.notLoaded) {
                EXPECT_FALSE(library.startsWith(QLatin1String(refused)))
                    << joined(row.args) << " loads " << library.toStdString();
            }
        }
    }
}

TEST(Program, ExportWithoutItsProgramSaysSoInOneLine) {
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString alone = dir.filePath(QStringLiteral("torvane-cli"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TORVANE_CLI), alone));
    QProcess process;
    // The relative name kvDun1.bmp resolves in this directory, which is where the last check looks
    // for it.
    process.setWorkingDirectory(dir.path());
    process.start(alone, {"export", "1", "kvDun1.bmp"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(err.count('\n'), 1) << err.toStdString();
    // Both places it is looked for: where an installation keeps it, and beside.
    const QByteArray installed =
        QDir::cleanPath(dir.filePath(QStringLiteral("../libexec/torvane/torvane-cli-export")))
            .toLocal8Bit();
    const QByteArray beside = QDir(dir.path()).filePath("torvane-cli-export").toLocal8Bit();
    EXPECT_TRUE(err.startsWith("torvane-cli: cannot start torvane-cli-export: it is neither in " +
                               installed + " nor in " + beside + " "))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("kvDun1.bmp"))));
}

}  // namespace
}  // namespace torvane
