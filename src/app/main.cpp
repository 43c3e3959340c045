// ombrel: the desktop program. No settings: one window (and --help, --version).

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

#include "app/CompressApp.h"
#include "app/InfoOptions.h"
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

// The window speaks Chinese; the standard file dialogs and buttons that Qt
// draws should too. Without the translation files they stay in English.
void installChineseQtTexts(QApplication& application, QTranslator& translator) {
    if (translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);
}

}  // namespace

int main(int argc, char** argv) {
    if (ombrel::answerInfoOption(argc, argv)) return 0;
    if (!hasDisplay()) {
        // Said in a terminal: in the locale's language.
        const std::string text = ombrel::renderMessage({ombrel::MessageId::kNoDisplay}, ombrel::languageOfEnvironment());
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QTranslator qtTexts;
    installChineseQtTexts(application, qtTexts);
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("ombrel"));
    ombrel::CCompressApp app;
    app.InitInstance();
    return 0;
}
