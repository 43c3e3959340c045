// Runs the registered QtTest classes in one application, offscreen:
//
//   gui_tests [CLASS] [QtTest options]
//
// With CLASS, that class only (ctest runs each class so, and a failure
// names its class); without, every class in turn.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "TestRegistry.h"

namespace ombrel::test {

std::vector<RegisteredTest>& registeredTests() {
    static std::vector<RegisteredTest> tests;
    return tests;
}

}  // namespace ombrel::test

int main(int argc, char** argv) {
    // The class to run is ours; the arguments after it are QtTest's
    // (test functions, -o, -v2), which must not see it.
    const char* only = nullptr;
    std::vector<char*> arguments(argv, argv + argc);
    if (arguments.size() > 1 && arguments[1][0] != '-') {
        only = arguments[1];
        arguments.erase(arguments.begin() + 1);
    }
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen").toUtf8());
    // The program's settings go to a folder of the run's own, never the user's.
    QTemporaryDir settings;
    if (!settings.isValid()) return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    QApplication application(count, arguments.data());
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    int failures = 0;
    bool found = false;
    for (const auto& registered : ombrel::test::registeredTests()) {
        if (only && registered.name != only) continue;
        found = true;
        std::unique_ptr<QObject> test(registered.factory());
        failures += QTest::qExec(test.get(), count, arguments.data());
    }
    // A class named that is not there would otherwise pass by running nothing.
    if (!found) {
        std::fprintf(stderr, "gui_tests: no test class %s\n", only ? only : "registered");
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
