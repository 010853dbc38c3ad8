// torvane-cli dump, run as a program: its output bytes and its exit status.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QStringList>
#include <string>

#include "dump/map_dump.h"
#include "tests/support/cli_run.h"

namespace torvane {
namespace {

using test_support::CliRun;
using test_support::joined;

// The tests run the dump command and compare its stdout with dumpMap, called directly in the test
// process. No expected dump is stored, so a change to the dump itself moves both sides together;
// what is pinned here is that the program passes on number, name and bytes unaltered. Digest mode
// is checked the same way, by hashing the directly made dumps.
CliRun runCli(const QStringList& args) {
    return test_support::runCli(QStringLiteral(TORVANE_CLI), QStringLiteral("dump"), args);
}

// The rows also cover combinations: a range without --digest, --digest with a single number, and a
// range lacking its end. A map name containing a newline is refused too, and even then the error
// must stay on one line.
TEST(DumpCommandTest, BadArgumentsGetOneLineAndStatusTwo) {
    const QStringList cases[] = {
        {},
        {"0"},
        {"-5"},
        {"abc"},
        {"12x"},
        {"2147483648"},
        {"99999999999999999999"},
        {"+5"},
        {"1", "name", "extra"},
        {"1", "two\nlines"},
        {"--from", "3", "1"},
        {"--digest", "1"},
        {"--digest", "--from", "1"},
        {"--digest", "--from", "5", "--to", "3"},
        {"--digest", "--from", "0", "--to", "3"},
        {"--digest", "--from", "1", "--to", "2", "--threads", "0"},
        {"--unknown"},
    };
    for (const QStringList& args : cases) {
        const CliRun run = runCli(args);
        EXPECT_EQ(run.status, 2) << "dump " << joined(args);
        EXPECT_TRUE(run.out.isEmpty()) << "dump " << joined(args);
        EXPECT_EQ(run.err.count('\n'), 1)
            << "dump " << joined(args) << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith("torvane-cli: ")) << run.err.toStdString();
    }
}

TEST(DumpCommandTest, PrintsExactlyTheDumpOfTheMap) {
    const CliRun plain = runCli({"42"});
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(plain.err.isEmpty()) << plain.err.toStdString();
    // Without a name argument the program must dump under kvDun42.gif; the second run shows that a
    // given name replaces it.
    EXPECT_EQ(plain.out.toStdString(), dumpMap(42, "kvDun42.gif"));
    const CliRun named = runCli({"42", "Cellar of Ash"});
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out.toStdString(), dumpMap(42, "Cellar of Ash"));
}

TEST(DumpCommandTest, DigestLinesAreTheSha256OfEachDump) {
    // Two threads share three maps, yet the lines must come out in ascending order of number.
    const CliRun run =
        runCli({"--digest", "--from", "2147483645", "--to", "2147483647", "--threads", "2"});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    std::string expected;
    // The counter is 64 bits wide because the range ends at the largest std::int32_t. A 32-bit
    // counter would overflow on the last step instead of ending the loop; the cast below is
    // lossless within these bounds.
    for (std::int64_t wide = 2147483645; wide <= 2147483647; ++wide) {
        const auto n = static_cast<std::int32_t>(wide);
        const std::string dump = dumpMap(n, defaultMapName(n).c_str());
        // A line is the number, one space, the hash as 64 lowercase hex digits and a newline.
        expected +=
            std::to_string(n) + ' ' +
            QCryptographicHash::hash(QByteArray::fromStdString(dump), QCryptographicHash::Sha256)
                .toHex()
                .toStdString() +
            '\n';
    }
    EXPECT_EQ(run.out.toStdString(), expected);
}

TEST(DumpCommandTest, HelpGoesToStdout) {
    const CliRun run = runCli({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.contains("torvane-cli dump")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--digest"));
}

}  // namespace
}  // namespace torvane
