// Checks up front that every independent reader the tests use works here,
// and names the missing Debian packages in one line when one does not: run
// by scripts/test.sh before the suite, and by ctest as the fixture that the
// reader tests require.
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "tests/readers/reader_check.h"

int main(int argc, char** argv) {
    // The check's one line is all it prints: Qt's own notes (a runtime folder
    // made for want of a session) would only bury it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The sample PDF is painted with fonts, which need the GUI application.
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !torvane::readers::writeSamples(folder.path())) {
        std::fprintf(stderr, "reader check: cannot write the sample files\n");
        return 1;
    }
    std::vector<torvane::readers::Missing> missing;
    for (const torvane::readers::Reader& reader : torvane::readers::testReaders()) {
        if (auto m = torvane::readers::checkReader(reader, folder.path())) {
            missing.push_back(*m);
        }
    }
    if (const auto line = torvane::readers::missingLine(missing)) {
        std::fprintf(stderr, "%s\n", line->c_str());
        return 1;
    }
    return 0;
}
