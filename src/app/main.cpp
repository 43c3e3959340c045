// ombrel: the desktop program: one window (and --help, --version), opening
// the file the command line names, if any.

#include <QApplication>
#include <cstdio>

#include "app/CompressApp.h"
#include "app/InfoOptions.h"
#include "app/StartArguments.h"
#include "text/Locale.h"
#include "text/MessageText.h"

namespace {

// On X11 and Wayland systems a window needs a display; without one Qt would
// abort with several lines of plugin errors.
bool hasDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

// Said in a terminal: in the locale's language.
void tell(const ombrel::Message& message) {
    const std::string text = ombrel::renderMessage(message, ombrel::languageOfEnvironment());
    std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (ombrel::answerInfoOption(argc, argv)) return 0;
    if (!hasDisplay()) {
        tell({ombrel::MessageId::kNoDisplay});
        return 1;
    }
    // QApplication takes its own options out of argc and argv.
    QApplication application(argc, argv);
    const ombrel::StartArguments arguments = ombrel::readStartArguments(argc, argv);
    if (arguments.problem) {
        ombrel::Message problem{ombrel::MessageId::kAppUsageProblem};
        problem.text = ombrel::renderMessage(*arguments.problem, ombrel::languageOfEnvironment());
        tell(problem);
        tell({ombrel::MessageId::kAppUsageHint});
        return 2;
    }
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("org.ombrel.Ombrel"));
    ombrel::CCompressApp app(arguments.file);
    app.InitInstance();
    return 0;
}
