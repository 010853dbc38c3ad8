// Test main for the window tests: widgets need a QApplication, not only the
// QGuiApplication of the other painting tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        // One screen of 1366 by 768 pixels, the smallest the window is laid out for.
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" TORVANE_SOURCE_DIR "/tests/app/laptop_screen.json");
    }
#ifdef TORVANE_TEST_SCALE_FACTOR
    // The whole program drawn at this many device pixels to a pixel.
    qputenv("QT_SCALE_FACTOR", TORVANE_TEST_SCALE_FACTOR);
#endif
    // Qt's file dialog keeps its history in the user's settings: the tests
    // keep theirs in a folder of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
