// torvane-cli check, run as a program: its closing line, its exit statuses
// and its one-line errors.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <string>

#include "tests/support/cli_run.h"

namespace torvane {
namespace {

using test_support::CliRun;
using test_support::joined;

// The tests here start the command-line program through runCheck and judge it only by the status,
// stdout and stderr that come back in a CliRun. Sweeps over good ranges must end with status 0,
// refused arguments with status 2. Two of the tests loop over a table of argument lists and stream
// the arguments into the failure message, because one test body serves all rows. The tests share
// no state, so they can run in any order.
CliRun runCheck(const QStringList& args) {
    return test_support::runCli(QStringLiteral(TORVANE_CLI), QStringLiteral("check"), args, 120000);
}

// The text in out is the whole expected stdout, newline included, so an extra progress line fails
// the comparison.
struct SweepCase {
    QStringList args;
    const char* out;
};

// Both ends of a range count: 2147483600 to 2147483647 is 47 + 1 = 48 maps. That row ends at the
// largest signed 32-bit number, where a 32-bit counter stepped once more would overflow. With
// --spread 25 only 25 maps of the long range are checked. The last row asks for more threads than
// there are maps and puts --to before --from.
TEST(CheckCommand, SweepsPrintOnlyTheClosingLineWhenEveryMapPasses) {
    // The progress bar is only for a terminal: stderr stays empty here.
    const SweepCase cases[] = {
        {{"--from", "1", "--to", "120", "--threads", "3"}, "checked 120 maps: 0 failed\n"},
        {{"--from", "700", "--to", "710", "--threads", "1"}, "checked 11 maps: 0 failed\n"},
        {{"--from", "2147483600", "--to", "2147483647"}, "checked 48 maps: 0 failed\n"},
        {{"--from", "1000002", "--to", "2147483647", "--spread", "25"},
         "checked 25 maps: 0 failed\n"},
        {{"--from", "42", "--to", "42", "--spread", "1"}, "checked 1 maps: 0 failed\n"},
        {{"--threads", "64", "--to", "5", "--from", "1"}, "checked 5 maps: 0 failed\n"},
    };
    for (const SweepCase& c : cases) {
        const CliRun run = runCheck(c.args);
        EXPECT_EQ(run.status, 0) << joined(c.args);
        EXPECT_EQ(run.out.toStdString(), c.out) << joined(c.args);
        EXPECT_TRUE(run.err.isEmpty()) << joined(c.args) << ": " << run.err.toStdString();
    }
}

// Several rows sit just outside a limit: 0 and 2147483648 around the valid numbers, and a spread
// of 6 over the five maps 1 to 5.
TEST(CheckCommand, BadArgumentsGetOneLineAndStatusTwo) {
    const QStringList cases[] = {
        {},
        {"--from", "1"},
        {"--to", "5"},
        {"--from", "0", "--to", "5"},
        {"--from", "-5", "--to", "5"},
        {"--from", "1", "--to", "2147483648"},
        {"--from", "1", "--to", "99999999999999999999"},
        {"--from", "+1", "--to", "5"},
        {"--from", "1x", "--to", "5"},
        {"--from", "", "--to", "5"},
        {"--from", "9", "--to", "5"},
        {"--from", "1", "--to", "5", "--spread", "6"},
        {"--from", "1", "--to", "5", "--spread", "0"},
        {"--from", "1", "--to", "5", "--threads", "0"},
        {"--from", "1", "--to", "5", "--threads", "1025"},
        {"--from", "1", "--to", "5", "extra"},
        {"--from"},
        {"--unknown"},
    };
    for (const QStringList& args : cases) {
        const CliRun run = runCheck(args);
        EXPECT_EQ(run.status, 2) << "check " << joined(args);
        EXPECT_TRUE(run.out.isEmpty()) << "check " << joined(args);
        // Exactly one newline rules out both a silent refusal and a usage text printed after the
        // error.
        EXPECT_EQ(run.err.count('\n'), 1)
            << "check " << joined(args) << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("torvane-cli: ")) << run.err.toStdString();
    }
}

TEST(CheckCommand, HelpNamesTheCommandAndItsOptions) {
    const CliRun run = runCheck({"--help"});
    EXPECT_EQ(run.status, 0);
    // Help is looked for on stdout, and only in parts, so its wording may change freely around
    // these names.
    for (const char* part : {"torvane-cli check", "--from", "--to", "--spread", "--threads",
                             "checked <n> maps: <m> failed"}) {
        EXPECT_TRUE(run.out.contains(part)) << part << " missing from:\n" << run.out.toStdString();
    }
}

}  // namespace
}  // namespace torvane
