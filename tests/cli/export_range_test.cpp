// torvane-cli export of a range of numbers into a folder, run as the user
// runs it: every file written on several threads, a failed or existing one
// reported on its own line without stopping the rest, the summary line, and
// the progress bar on a terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <vector>

#include "tests/cli/export_fixture.h"

namespace torvane {
namespace {

using export_test::ExportCommandTest;
using export_test::Outcome;

// A range of numbers into a folder.
class ExportRangeTest : public ExportCommandTest {
  protected:
    // A missing folder gives an empty list. Folders and hidden entries are included on purpose: a
    // folder sitting in a file's place counts as an entry, and a temporary file left behind would
    // show up even under a name that starts with a dot.
    QStringList files(const QString& folder) const {
        return QDir(path(folder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // Both ends belong to the range, so 998 to 1005 gives eight names; numbers in `except` are
    // left out.
    static QStringList namesFor(int from, int to, const QString& extension,
                                std::vector<int> except = {}) {
        QStringList names;
        for (int n = from; n <= to; ++n) {
            if (std::find(except.begin(), except.end(), n) == except.end()) {
                names << QStringLiteral("kvDun%1%2").arg(n).arg(extension);
            }
        }
        // The list is built in number order but files() returns it in text order, where
        // kvDun1000.svg comes before kvDun998.svg. Without this sort the two lists would differ as
        // soon as the numbers vary in length.
        names.sort();
        return names;
    }
};

TEST_F(ExportRangeTest, TwoHundredMapsAreWrittenAndAFailedOneIsReportedWithoutStoppingTheRest) {
    // A folder sits where the file of 57 would go.
    ASSERT_TRUE(QDir(dir_.path()).mkpath("maps/kvDun57.bmp/keep"));
    // --force permits replacing files but not a folder, so 57 is counted as failed and not as
    // already there. The "keep" folder inside shows afterwards that nothing in it was removed.
    const Outcome r =
        run({"--from", "1", "--to", "201", "--out", "@maps", "--jobs", "4", "--force"});
    EXPECT_EQ(r.status, 1) << "not everything was written";
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('\n').toStdString();
    EXPECT_TRUE(r.errorLines[0].startsWith("torvane-cli: Cannot write "));
    EXPECT_TRUE(r.errorLines[0].contains(QDir::toNativeSeparators(path("maps/kvDun57.bmp"))));
    EXPECT_TRUE(r.errorLines[0].contains("folder")) << r.errorLines[0].toStdString();
    EXPECT_EQ(r.out, "wrote 200 of 201 files: 1 failed, 0 already there\n");
    // The expected list leaves 57 in, because the folder of that name is still an entry of "maps".
    EXPECT_EQ(files("maps"), namesFor(1, 201, ".bmp"))
        << "every file, and no temporary file left behind";
    EXPECT_TRUE(QDir(path("maps/kvDun57.bmp/keep")).exists());
    // Matches are counted so that a general fault gives one failed check and not 200. A file that
    // is missing reads as empty bytes, which do not equal an encoded picture, so it lowers the
    // count too.
    int complete = 0;
    for (int n = 1; n <= 201; ++n) {
        if (n != 57) {
            complete += readAll(QStringLiteral("maps/kvDun%1.bmp").arg(n)) ==
                                exported(n, exporting::PictureFormat::Bitmap)
                            ? 1
                            : 0;
        }
    }
    EXPECT_EQ(complete, 200);
}

TEST_F(ExportRangeTest, ExistingFilesAreKeptAndReportedUnlessForced) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("maps"));
    writeAll("maps/kvDun3.png", "old");
    const QStringList args{"--from", "1", "--to", "5", "--out", "@maps", "--format", "png"};
    const Outcome kept = run(args);
    EXPECT_EQ(kept.status, 1);
    ASSERT_EQ(kept.errorLines.size(), 1) << kept.errorLines.join('\n').toStdString();
    EXPECT_TRUE(kept.errorLines[0].contains("kvDun3.png exists; use --force"))
        << kept.errorLines[0].toStdString();
    EXPECT_EQ(kept.out, "wrote 4 of 5 files: 0 failed, 1 already there\n");
    EXPECT_EQ(readAll("maps/kvDun3.png"), "old");
    // 4 comes after the kept 3, so its bytes show that the run went on past the existing file.
    EXPECT_EQ(readAll("maps/kvDun4.png"), exported(4, exporting::PictureFormat::Png));

    // This runs in the folder the first run filled, so all five files exist by now and --force has
    // to replace every one of them, not just kvDun3.png.
    const Outcome forced = run(args + QStringList{"--force"});
    EXPECT_EQ(forced.status, 0);
    EXPECT_EQ(forced.errorLines, QStringList{});
    EXPECT_EQ(forced.out, "wrote 5 of 5 files: 0 failed, 0 already there\n");
    EXPECT_EQ(readAll("maps/kvDun3.png"), exported(3, exporting::PictureFormat::Png));
}

TEST_F(ExportRangeTest, AnyNumberOfThreadsWritesTheSameFilesAndMakesTheFolder) {
    // The range passes from three to four digits and holds eight maps, so 64 jobs are more than
    // there are files to write.
    const QStringList options{"--from", "998", "--to", "1005", "--format", "svg", "--no-numbers"};
    for (const char* jobs : {"1", "3", "64"}) {
        SCOPED_TRACE(jobs);
        // Neither level of this path exists yet, so the command has to make both. Each job count
        // gets its own folder because --force is not given and files of an earlier round would be
        // reported as existing.
        const QString folder = QStringLiteral("jobs%1/deeper").arg(jobs);
        const Outcome r = run(options + QStringList{"--out", "@" + folder, "--jobs", jobs});
        EXPECT_EQ(r.status, 0) << r.errorLines.join('\n').toStdString();
        EXPECT_EQ(r.errorLines, QStringList{}) << "no progress bar when stderr is no terminal";
        EXPECT_EQ(files(folder), namesFor(998, 1005, ".svg"));
        EXPECT_EQ(readAll(folder + "/kvDun1005.svg"),
                  exported(1005, exporting::PictureFormat::Svg, {}, {.roomNumbers = true}));
    }
    // Two unreadable files would both read as empty and compare equal; the check of the file names
    // in the loop above is what rules out missing ones here.
    for (const QString& name : namesFor(998, 1005, ".svg")) {
        EXPECT_EQ(readAll("jobs1/deeper/" + name), readAll("jobs64/deeper/" + name))
            << name.toStdString();
    }
}

TEST_F(ExportRangeTest, OnATerminalAProgressBarShowsOnStderr) {
    if (QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty()) {
        GTEST_SKIP() << "script (util-linux) gives the command a terminal";
    }
    // run() cannot be used here, since it gives the command pipes and the bar needs a terminal.
    // The environment is therefore set up again in the same way.
    QProcess script;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", path("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    script.setProcessEnvironment(env);
    const QString command =
        QStringLiteral("'%1' export --from 1 --to 400 --out '%2' --format wmf --jobs 2")
            .arg(QStringLiteral(TORVANE_BINARY_DIR "/cli/torvane-cli"), path("maps"));
    // With -c script runs the command on a pseudo-terminal, -e passes on its exit status and -q
    // drops script's own messages; the recording goes to /dev/null. The command's stdout and
    // stderr share that terminal, so both arrive on script's stdout.
    script.start(QStringLiteral("script"), {"-qec", command, "/dev/null"});
    ASSERT_TRUE(script.waitForFinished(60000));
    const QString seen = QString::fromLocal8Bit(script.readAllStandardOutput());
    EXPECT_EQ(script.exitCode(), 0) << seen.toStdString();
    // One drawn state of the bar is enough, for example "[##..]  50% 200/400 files" after a
    // carriage return. Which percentages get drawn is left open.
    EXPECT_TRUE(seen.contains(QRegularExpression("\\r\\[#*\\.*\\] +\\d+% \\d+/400 files")))
        << seen.left(200).toStdString();
    EXPECT_TRUE(seen.contains("wrote 400 of 400 files: 0 failed, 0 already there"));
    EXPECT_EQ(files("maps").size(), 400);
}

TEST_F(ExportRangeTest, AFolderThatCannotBeMadeIsReported) {
    writeAll("plain", "a file");
    // The folder's name is taken by a regular file. The run must end with a single error line for
    // the folder, not one for each of the three maps, and leave the file as it was.
    const Outcome r = run({"--from", "1", "--to", "3", "--out", "@plain"});
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.errorLines.size(), 1);
    EXPECT_TRUE(r.errorLines[0].contains("cannot make the folder"))
        << r.errorLines[0].toStdString();
    EXPECT_EQ(readAll("plain"), "a file");
}

}  // namespace
}  // namespace torvane
