// Making maps into pictures and writing them: the bytes of the bitmap, the
// metafile's key, identical files for the same number, and failed writes that
// leave what was there before.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <csignal>
#include <cstdint>

#include "generator/dungeon.h"
#include "pictures/made_map.h"
#include "pictures/map_names.h"
#include "pictures/picture_files.h"
#include "pictures/sheet_image.h"

namespace torvane::exporting {
namespace {

// A file that cannot be opened reads as empty bytes, so callers that compare two files must also
// check that there is something in them.
QByteArray readAll(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// The assertions return from this helper only, so a test that calls it runs on after a failure
// here. The file is flushed and closed when it goes out of scope, before the caller looks at it.
void writeAll(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Goes from the highest byte down: F4 01 00 00 gives 0x1F4, which is 500. The cast to unsigned
// char keeps a byte such as F4 from being sign-extended where char is signed. Nothing here checks
// the length, so callers assert the size first.
std::uint32_t le32(const QByteArray& b, int at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    }
    return v;
}
std::uint16_t le16(const QByteArray& b, int at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}

// A small picture with colours that show a red/blue swap: a red box, a blue
// pixel and a green one.
platform::Picture colourPicture() {
    platform::Picture picture;
    platform::RecordingCanvas canvas(picture);
    canvas.setBrushColor(platform::rgb(255, 0, 0));
    canvas.setBrushStyle(platform::BrushStyle::Solid);
    // The right and bottom edges are left out, so this covers columns 10 to 12 and rows 20 and 21.
    canvas.fillRect({10, 20, 13, 22});
    canvas.setPixel(0, 0, platform::rgb(0, 0, 255));
    // The last pixel of a 500 by 680 sheet; together with the one at 0,0 it shows a picture that
    // is shifted, cropped or flipped.
    canvas.setPixel(499, 679, platform::rgb(0, 128, 0));
    return picture;
}

TEST(RenderSheet, PlaysThePictureOntoAWhiteSheetAtNaturalSize) {
    const QImage image = renderSheet(colourPicture());
    ASSERT_EQ(image.size(), QSize(500, 680));
    EXPECT_EQ(image.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(12, 21), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(13, 21), qRgb(255, 255, 255)) << "the fill stops before column 13";
    EXPECT_EQ(image.pixel(12, 22), qRgb(255, 255, 255)) << "the fill stops before row 22";
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(499, 679), qRgb(0, 128, 0));
    EXPECT_EQ(image.pixel(250, 340), qRgb(255, 255, 255));
}

TEST(EncodePicture, BitmapIs24BitBottomUpWithPixelsInBlueGreenRedOrder) {
    const QByteArray bmp = encodePicture(colourPicture(), PictureFormat::Bitmap);
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(le32(bmp, 2), static_cast<std::uint32_t>(bmp.size())) << "file size field";
    // The start of the pixels is taken from the header, so the checks below do not depend on how
    // long the headers are.
    const std::uint32_t dataOffset = le32(bmp, 10);
    EXPECT_EQ(le32(bmp, 18), 500u) << "width";
    EXPECT_EQ(le32(bmp, 22), 680u) << "height, positive: rows bottom-up";
    EXPECT_EQ(le16(bmp, 28), 24) << "bits per pixel";
    EXPECT_EQ(le32(bmp, 30), 0u) << "no compression";
    // Bitmap rows are padded to a multiple of 4 bytes. A sheet of another width may need that
    // padding added here, or the size and every pixel offset come out wrong.
    const int rowBytes = 500 * 3;  // 1500, already a multiple of 4
    ASSERT_EQ(bmp.size(), static_cast<qsizetype>(dataOffset + rowBytes * 680));
    // Row 0 of the picture is stored last: pixel 0,0 lies 679 * 1500 = 1018500 bytes after the
    // start of the data. The hex reads blue, green, red, so pure red is 0000ff.
    auto pixelAt = [&](int x, int y) {
        const qsizetype at = dataOffset + static_cast<qsizetype>(679 - y) * rowBytes + x * 3;
        return bmp.mid(at, 3).toHex();
    };
    EXPECT_EQ(pixelAt(10, 20), "0000ff");
    EXPECT_EQ(pixelAt(0, 0), "ff0000");
    EXPECT_EQ(pixelAt(499, 679), "008000");
    EXPECT_EQ(pixelAt(13, 21), "ffffff");
}

TEST(EncodePicture, MetafileIsPlaceableAndNotEnhanced) {
    const QByteArray wmf = encodePicture(colourPicture(), PictureFormat::Metafile);
    // A placeable header of 22 bytes comes before the standard metafile header of 18, which is why
    // the fields below are read from offset 22 on.
    ASSERT_GE(wmf.size(), 22 + 18);
    // The placeable key 0x9AC6CDD7, least significant byte first.
    EXPECT_EQ(wmf.left(4).toHex(), "d7cdc69a");
    EXPECT_EQ(le16(wmf, 22), 1) << "metafile type: in memory/on disk, not EMF";
    EXPECT_EQ(le16(wmf, 24), 9) << "header size in words";
}

// Googletest builds a new fixture for each test, so each one starts with its own empty folder,
// which is removed with the fixture.
class WriteMapTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show up
    // in the comparisons.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir dir_;
};

TEST_F(WriteMapTest, BitmapOfMap12IsTheSheetOfMap12) {
    const MadeMap map = makeMap(12, exportName(12));
    EXPECT_EQ(map.picture->description, "kvDun12");
    EXPECT_EQ(map.picture->creator, "Quendle Arkwend(TM) Torvane");
    ASSERT_EQ(writePicture(*map.picture, PictureFormat::Bitmap, path("kvDun12.bmp")), std::nullopt);

    QImage written(path("kvDun12.bmp"));
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.size(), QSize(500, 680));
    // Images of different formats compare unequal even with the same pixels, so the loaded bitmap
    // is converted first.
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), renderSheet(*map.picture));
    // Another number gives another sheet: the file is not just any map.
    EXPECT_NE(written.convertToFormat(QImage::Format_RGB32),
              renderSheet(*makeMap(13, exportName(13)).picture));
}

TEST_F(WriteMapTest, TheMapNameIsDrawnOnTheSheet) {
    const MadeMap map = makeMap(12, exportName(12));
    // The space before and the newline after tie the match to the end of a recorded line, so a
    // longer name such as kvDun120 would not pass.
    EXPECT_NE(map.picture->toText().find(" kvDun12\n"), std::string::npos)
        << map.picture->toText().substr(0, 2000);
}

TEST_F(WriteMapTest, TheSameNumberWritesIdenticalFiles) {
    for (PictureFormat format : {PictureFormat::Bitmap, PictureFormat::Metafile}) {
        const QString first = path("first" + extensionOf(format));
        const QString second = path("second" + extensionOf(format));
        // Each file gets a map made afresh, so state carried over from one makeMap call to the
        // next would show as a difference.
        ASSERT_EQ(writePicture(*makeMap(12, exportName(12)).picture, format, first), std::nullopt);
        ASSERT_EQ(writePicture(*makeMap(12, exportName(12)).picture, format, second), std::nullopt);
        const QByteArray bytes = readAll(first);
        // Without this, two files that both failed to read would count as identical.
        EXPECT_GT(bytes.size(), 1000);
        EXPECT_EQ(bytes, readAll(second)) << extensionOf(format).toStdString();
    }
}

TEST_F(WriteMapTest, ReplacesAnExistingFile) {
    writeAll(path("old.bmp"), "not a picture");
    const MadeMap map = makeMap(3, exportName(3));
    ASSERT_EQ(writePicture(*map.picture, PictureFormat::Bitmap, path("old.bmp")), std::nullopt);
    EXPECT_EQ(readAll(path("old.bmp")), encodePicture(*map.picture, PictureFormat::Bitmap));
    EXPECT_EQ(entries(), QStringList{"old.bmp"});
}

struct FailureCase {
    const char* name;
    // A function, because the path depends on the temporary folder and some cases must first put
    // something in it.
    std::function<QString(const QDir&)> target;  // prepares the folder, gives the name
    const char* reason;                          // a part of the message
};

TEST_F(WriteMapTest, UnwritableTargetsGiveAMessageNamingTheFile) {
    // Tests run as root, where permissions stop nothing; these fail for anyone.
    const FailureCase cases[] = {
        {"ParentIsARegularFile",
         [](const QDir& d) {
             writeAll(d.filePath("plain"), "a file, not a folder");
             return d.filePath("plain/kvDun1.bmp");
         },
         ""},
        {"MissingFolder", [](const QDir& d) { return d.filePath("missing/kvDun1.bmp"); }, ""},
        {"TargetIsAFolder",
         [](const QDir& d) {
             // The subfolder keeps the target from being empty, so it cannot simply be removed or
             // renamed over.
             d.mkpath("folder.bmp/inside");
             return d.filePath("folder.bmp");
         },
         "folder"},
    };
    const MadeMap map = makeMap(1, exportName(1));
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = c.target(QDir(dir_.path()));
        // Taken after the target is prepared, so what the case itself created is not mistaken for
        // a leftover.
        const QStringList before = entries();
        const std::optional<QString> error =
            writePicture(*map.picture, PictureFormat::Bitmap, target);
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains(QDir::toNativeSeparators(target))) << error->toStdString();
        EXPECT_TRUE(error->contains(QString::fromUtf8(c.reason))) << error->toStdString();
        EXPECT_EQ(entries(), before) << "nothing left behind";
    }
    // entries() lists the top level only and would miss a loss inside the folder.
    EXPECT_TRUE(QDir(path("folder.bmp/inside")).exists());
}

// Limits the size of files this process may write, as a full disk would; the
// limit signal is ignored so that the write fails with an error instead.
class FileSizeLimit {
  public:
    // The signal is ignored before the limit drops, since its default action ends the process.
    // Only the soft limit is lowered; with the hard limit kept, the destructor can raise it again
    // without privileges.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the limit a second time, perhaps while another object still relies on
    // it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(WriteMapTest, AWriteThatFailsHalfwayLeavesTheExistingFileAsItWas) {
    // A metafile under a bitmap's name: its bytes cannot be confused with those of the new bitmap.
    const QByteArray old = encodePicture(colourPicture(), PictureFormat::Metafile);
    ASSERT_LT(old.size(), 64 * 1024);
    writeAll(path("kvDun5.bmp"), old);
    const MadeMap map = makeMap(5, exportName(5));  // a bitmap of about a megabyte
    std::optional<QString> error;
    {
        // The limit ends with this block, so it covers the write alone and not the checks or the
        // test's own output. The pixels take 1020000 bytes against 65536 allowed, so the write
        // must fail partway.
        const FileSizeLimit limit(64 * 1024);
        error = writePicture(*map.picture, PictureFormat::Bitmap, path("kvDun5.bmp"));
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->contains(QDir::toNativeSeparators(path("kvDun5.bmp"))))
        << error->toStdString();
    EXPECT_EQ(readAll(path("kvDun5.bmp")), old) << "the old file is untouched";
    EXPECT_EQ(entries(), QStringList{"kvDun5.bmp"}) << "no temporary file left behind";
}

}  // namespace
}  // namespace torvane::exporting
