// ombrel: the desktop program. No command line, no settings: one window.

#include <QApplication>

#include "app/CompressApp.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ombrel"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    QApplication::setDesktopFileName(QStringLiteral("ombrel"));
    ombrel::CCompressApp app;
    app.InitInstance();
    return 0;
}
