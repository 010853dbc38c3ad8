// The up-front check of the tests' readers: a reader that is absent, or
// present but unable to work, is reported by the package that mends it, all
// of them in one line.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/readers/reader_check.h"

namespace torvane::readers {
namespace {

// A stand-in reader: /bin/sh running `script`, its output right when it
// printed "ok".
Reader shellReader(const char* script, const char* package = "stand-in-package") {
    // The function keeps only the pointer to the script, so the script must outlive the reader, as
    // string literals do.
    return {"stand-in", QStringLiteral("sh"), package,
            [script](const QString&) {
                return QStringList{"-c", QString::fromLatin1(script)};
            },
            [](const QString&, const QByteArray& out) -> std::optional<std::string> {
                // Same convention as the real readers: nothing returned means that the output is
                // right.
                if (out.contains("ok")) {
                    return std::nullopt;
                }
                return "it printed no ok";
            }};
}

TEST(ReaderCheck, NamesThePackageThatMendsEachFault) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Row {
        const char* name;
        Reader reader;
        // Expected both as the presence of a fault and as the package blamed for it.
        std::optional<std::string> package;  // nothing: the reader works
        const char* reasonPart;
    };
    Reader absent = shellReader("echo ok", "absent-package");
    // The script would print "ok", so only the missing program can make this row fail.
    absent.program = QStringLiteral("torvane-no-such-reader");
    const Row rows[] = {
        {"works", shellReader("echo ok"), std::nullopt, ""},
        {"absent", absent, "absent-package", "torvane-no-such-reader is not installed"},
        {"no fonts for libwmf",
         shellReader("echo 'ERROR: font.c (1339): wmf_ipa_font_map: failed to load *any* font!' "
                     ">&2; exit 1"),
         "fonts-urw-base35", "libwmf finds no fonts"},
        {"no metafile coder",
         shellReader("echo \"convert: no decode delegate for this image format \\`WMF' @ x\" >&2; "
                     "exit 1"),
         "libmagickcore-6.q16-6-extra", "no metafile coder"},
        {"unknown failure", shellReader("echo 'cannot read this' >&2; echo more >&2; exit 3"),
         "stand-in-package", "sh fails: cannot read this"},
        {"wrong output", shellReader("echo nothing"), "stand-in-package", "it printed no ok"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<Missing> missing = checkReader(row.reader, folder.path());
        // Must stop the test on a mismatch, because the lines below read row.package whenever a
        // fault was found.
        ASSERT_EQ(missing.has_value(), row.package.has_value());
        if (missing) {
            EXPECT_EQ(missing->package, *row.package);
            EXPECT_NE(missing->reason.find(row.reasonPart), std::string::npos) << missing->reason;
            // A line break in a reason would split the one-line message that missingLine builds.
            EXPECT_EQ(missing->reason.find('\n'), std::string::npos) << missing->reason;
        }
    }
}

TEST(ReaderCheck, OneLineNamesEveryMissingPackageOnce) {
    // With nothing missing there is no line at all, not an empty one.
    EXPECT_EQ(missingLine({}), std::nullopt);
    // The font package comes first and last in the list, so the repeat is not adjacent; it must
    // appear once, in its first place.
    const std::optional<std::string> line =
        missingLine({{"fonts-urw-base35", "libwmf finds no fonts"},
                     {"libmagickcore-6.q16-6-extra", "ImageMagick has no metafile coder"},
                     {"fonts-urw-base35", "libwmf finds no fonts"}});
    // The line is read through the optional below, so the test has to stop here if there is none.
    ASSERT_TRUE(line);
    EXPECT_EQ(*line,
              "the tests' file readers do not work; missing: fonts-urw-base35 (libwmf finds no "
              "fonts), libmagickcore-6.q16-6-extra (ImageMagick has no metafile coder); bash "
              "scripts/deps.sh test installs them");
}

}  // namespace
}  // namespace torvane::readers
