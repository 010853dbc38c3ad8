// torvane-cli export N FILE [--force], run as the user runs it: the files it
// writes, and for every mistake one line on stderr, a non-zero status and no
// file touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "app/map_export.h"

namespace torvane {
namespace {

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

    static QByteArray exported(std::int32_t number, app::PictureFormat format) {
        return app::encodePicture(*app::makeMap(number, app::exportName(number)).picture, format);
    }

    QTemporaryDir dir_;
};

TEST_F(ExportCommandTest, WritesTheBitmapThatTheWindowWrites) {
    const Outcome r = run({"12", "@kvDun12.bmp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.errorLines, QStringList{});
    const QByteArray bytes = readAll("kvDun12.bmp");
    ASSERT_GT(bytes.size(), 54);
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(bytes, exported(12, app::PictureFormat::Bitmap));
}

TEST_F(ExportCommandTest, TheExtensionChoosesTheFormatInAnyCase) {
    EXPECT_EQ(run({"7", "@map.WMF"}).status, 0);
    EXPECT_EQ(readAll("map.WMF").left(4).toHex(), "d7cdc69a");
    EXPECT_EQ(readAll("map.WMF"), exported(7, app::PictureFormat::Metafile));
    EXPECT_EQ(run({"7", "@map.Bmp"}).status, 0);
    EXPECT_EQ(readAll("map.Bmp"), exported(7, app::PictureFormat::Bitmap));
}

TEST_F(ExportCommandTest, ReplacesAnExistingFileOnlyWithForce) {
    writeAll("old.bmp", "old");
    const Outcome refused = run({"3", "@old.bmp"});
    EXPECT_EQ(refused.status, 1);
    ASSERT_EQ(refused.errorLines.size(), 1);
    EXPECT_TRUE(refused.errorLines[0].contains("--force")) << refused.errorLines[0].toStdString();
    EXPECT_EQ(readAll("old.bmp"), "old");

    for (const char* force : {"--force", "-f"}) {
        writeAll("old.bmp", "old");
        const Outcome forced = run({force, "3", "@old.bmp"});
        EXPECT_EQ(forced.status, 0) << force;
        EXPECT_EQ(readAll("old.bmp"), exported(3, app::PictureFormat::Bitmap)) << force;
    }
}

TEST_F(ExportCommandTest, HelpNamesTheArguments) {
    const Outcome r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.contains("N FILE")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("--force"));
}

struct Mistake {
    const char* name;
    QStringList args;
    std::function<void(const QDir&)> prepare;  // sets up the folder first
    int status;
    const char* message;  // a part of the one line on stderr
};

void PrintTo(const Mistake& m, std::ostream* out) {
    *out << m.name;
}

class ExportMistakeTest : public ExportCommandTest,
                          public ::testing::WithParamInterface<Mistake> {};

TEST_P(ExportMistakeTest, GivesOneLineAndAStatusAndWritesNothing) {
    const Mistake& m = GetParam();
    if (m.prepare) {
        m.prepare(QDir(dir_.path()));
    }
    const QStringList before = entries();
    const Outcome r = run(m.args);
    EXPECT_EQ(r.status, m.status);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('\n').toStdString();
    EXPECT_TRUE(r.errorLines[0].startsWith("torvane-cli: ")) << r.errorLines[0].toStdString();
    EXPECT_TRUE(r.errorLines[0].contains(QString::fromUtf8(m.message)))
        << r.errorLines[0].toStdString();
    EXPECT_EQ(entries(), before);
}

const auto makeFile = [](const char* name) {
    return [name](const QDir& dir) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
};

const Mistake mistakes[] = {
    {"NoArguments", {}, nullptr, 2, "export N FILE"},
    {"NoFile", {"12"}, nullptr, 2, "export N FILE"},
    {"OneTooMany", {"12", "@a.bmp", "@b.bmp"}, nullptr, 2, "export N FILE"},
    {"Letters", {"abc", "@a.bmp"}, nullptr, 2, "'abc' is not a dungeon number"},
    {"Zero", {"0", "@a.bmp"}, nullptr, 2, "'0' is not a dungeon number"},
    {"Negative", {"-5", "@a.bmp"}, nullptr, 2, "'-5' is not a dungeon number"},
    {"TooLarge", {"2147483648", "@a.bmp"}, nullptr, 2, "'2147483648' is not a dungeon number"},
    {"TrailingText", {"12x", "@a.bmp"}, nullptr, 2, "'12x' is not a dungeon number"},
    {"UnknownExtension",
     {"12", "@a.gif"},
     nullptr,
     2,
     "must end in .bmp, .wmf, .png, .svg or .pdf"},
    {"NoExtension", {"12", "@kvDun12"}, nullptr, 2, "or give --format"},
    {"UnknownOption", {"--colour", "12", "@a.bmp"}, nullptr, 2, "colour"},
    {"MissingFolder", {"12", "@missing/a.bmp"}, nullptr, 1, "missing/a.bmp"},
    {"ParentIsAFile", {"12", "@plain/a.bmp"}, makeFile("plain"), 1, "plain/a.bmp"},
    {"TargetIsAFolderEvenWithForce",
     {"--force", "12", "@folder.wmf"},
     [](const QDir& dir) { dir.mkdir("folder.wmf"); },
     1,
     "folder"},
};

INSTANTIATE_TEST_SUITE_P(Mistakes, ExportMistakeTest, ::testing::ValuesIn(mistakes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
