// The window over a long session and under hostile input: pressing Next map
// after map keeps the memory in use flat, and whatever text is pasted into
// the number field, of any length and any characters, Make, Previous and
// Next make the map the field's text reads as.
//
// The long session runs 300 maps here; for the figures of a whole session:
//   TORVANE_SESSION_MAPS=10000 build/default/tests/reliability/window_reliability_tests
//       --gtest_filter='LongSession.*'
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/main_window.h"

namespace torvane::reliability {
namespace {

template <typename Predicate>
bool processUntil(Predicate done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

#if defined(__SANITIZE_ADDRESS__)
#define TORVANE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TORVANE_UNDER_ASAN 1
#endif
#endif

#ifdef TORVANE_UNDER_ASAN
// From the sanitizer runtime's interface (sanitizer/allocator_interface.h,
// which not every compiler installs).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
// Freed blocks wait in the sanitizer's quarantine, so resident memory grows
// by design; its own count of the bytes in use does not.
constexpr bool residentMemoryMeansAnything = false;
long heapInUse() {
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
}
#else
constexpr bool residentMemoryMeansAnything = true;
// Bytes that the C library's allocator has handed out and not had back.
long heapInUse() {
    return static_cast<long>(mallinfo2().uordblks);
}
#endif

// Resident memory of this process, from /proc/self/statm, in kilobytes.
long residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        ASSERT_TRUE(processUntil([this] { return window_.mapPicture() != nullptr; }));
        field_ = window_.findChild<QLineEdit*>("dungeonNo");
        ASSERT_NE(field_, nullptr);
    }
    void press(const char* button) {
        auto* b = window_.findChild<QAbstractButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
        // The paint that shows the new map.
        QCoreApplication::processEvents();
    }
    std::string shown() const { return window_.mapPicture()->description; }
    // The map that Make makes for the field's text now.
    std::string expectedForField() const {
        std::int32_t n = app::readDungeonNumber(field_->text());
        return app::mapName(n < 1 ? 1 : n);
    }

    app::Tbrixen window_;
    QLineEdit* field_ = nullptr;
};

using LongSession = SessionTest;

TEST_F(LongSession, PressingNextMapAfterMapKeepsTheMemoryInUseFlat) {
    int maps = 300;
    if (const QByteArray wanted = qgetenv("TORVANE_SESSION_MAPS"); !wanted.isEmpty()) {
        maps = wanted.toInt();
    }
    ASSERT_GE(maps, 20);
    // Every map is painted: the picture is played, not only recorded.
    int paints = 0;
    auto* paintBox = window_.findChild<app::MapView*>("PaintBox1");
    ASSERT_NE(paintBox, nullptr);
    QObject::connect(paintBox, &app::MapView::aboutToPaint, [&paints] { ++paints; });
    long residentAt10 = 0;
    long heapAt10 = 0;
    for (int made = 1; made <= maps; ++made) {
        const int paintsBefore = paints;
        press("NextButton");
        ASSERT_EQ(shown(), app::mapName(made + 1));
        ASSERT_GT(paints, paintsBefore) << "map " << made + 1 << " was not painted";
        if (made == 10 || made == 1000 || made == 10000 || made == maps) {
            std::printf("after %5d maps: resident %ld kB, heap in use %ld kB\n", made,
                        residentKilobytes(), heapInUse() / 1024);
            std::fflush(stdout);
        }
        if (made == 10) {
            residentAt10 = residentKilobytes();
            heapAt10 = heapInUse();
        }
    }
    RecordProperty("resident_kB_after_10", std::to_string(residentAt10));
    RecordProperty("resident_kB_at_end", std::to_string(residentKilobytes()));
    // One drawing list that is not freed is some 330 kB and its picture more:
    // a leak of either on every Make would pass these bounds within a few
    // dozen maps.
    EXPECT_LT(heapInUse() - heapAt10, 1024 * 1024) << "heap in use grew";
    if (residentMemoryMeansAnything) {
        EXPECT_LT(residentKilobytes() - residentAt10, 8 * 1024) << "resident memory grew";
    }
}

struct Hostile {
    const char* name;
    QString text;
};
void PrintTo(const Hostile& h, std::ostream* out) {
    *out << h.name;
}

// Texts of every kind, pasted into the field.
std::vector<Hostile> hostileTexts() {
    QRandomGenerator random(20240601);
    QByteArray bytes(40000, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random.bounded(256));
    }
    QString units;
    for (int i = 0; i < 40000; ++i) {
        // Any code unit, unpaired surrogates and NULs included.
        units.append(QChar(static_cast<char16_t>(random.bounded(65536))));
    }
    return {
        {"MillionDigits", QString(1000000, QLatin1Char('9'))},
        {"MillionDigitsAfterAMinus", "-" + QString(1000000, QLatin1Char('7'))},
        {"RandomBytesAsLatin1", QString::fromLatin1(bytes)},
        {"RandomBytesAsUtf8", QString::fromUtf8(bytes)},
        {"RandomUtf16CodeUnits", units},
        {"DigitsAfterRandomUnits", units.left(50) + "123"},
        {"LoneSurrogates", QString(QChar(0xD800)) + QChar(0xDC00) + "12"},
        {"NulInside", QString("12") + QChar(0) + "34"},
        {"RightToLeftOverride", QString(QChar(0x202E)) + "12"},
        {"ArabicIndicDigits", QString::fromUtf8("\u0661\u0662\u0663")},
        {"FullwidthDigits", QString::fromUtf8("\uFF11\uFF12")},
        {"LinesAndTabs", "\t12\n34\r\n"},
        {"SpacesSignAndTail", "  +12x"},
        {"Smallest", "-2147483648"},
        {"Largest", "2147483647"},
        {"WrapsToOne", "4294967297"},
        {"NoBreakSpaceFirst", QString(QChar(0xA0)) + "5"},
        {"Empty", ""},
    };
}

class PastedText : public SessionTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(PastedText, MakePreviousAndNextMakeTheMapTheFieldReadsAs) {
    const QString& text = GetParam().text;
    QGuiApplication::clipboard()->setText(text);
    field_->setFocus();
    field_->selectAll();
    field_->paste();
    ASSERT_TRUE(text.isEmpty() || !field_->text().isEmpty()) << "nothing was pasted";

    const std::string forMake = expectedForField();
    press("MakeButton");
    EXPECT_EQ(shown(), forMake);

    const QRegularExpression decimal(QStringLiteral("^-?[0-9]+$"));
    for (const char* step : {"NextButton", "PrevButton", "PrevButton", "NextButton"}) {
        press(step);
        EXPECT_TRUE(decimal.match(field_->text()).hasMatch())
            << step << " wrote " << field_->text().left(40).toStdString();
        EXPECT_EQ(shown(), expectedForField()) << step;
    }

    // The same text set directly, past the paste's length limit.
    field_->setText(text);
    const std::string forSet = expectedForField();
    press("MakeButton");
    EXPECT_EQ(shown(), forSet);
}

INSTANTIATE_TEST_SUITE_P(Texts, PastedText, ::testing::ValuesIn(hostileTexts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane::reliability
