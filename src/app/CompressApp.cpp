#include "app/CompressApp.h"

#include <QSettings>
#include <QTimer>

#include "app/AboutDlg.h"
#include "ui/qt/CompressDialogShell.h"
#include "ui/qt/WindowSettings.h"

namespace ombrel {

void installAboutBox(CompressDialogShell& dialog) {
    dialog.setAboutHandler([&dialog] {
        CAboutDlg about(&dialog);
        about.exec();
    });
}

bool CCompressApp::InitInstance() {
    // Control hosting and three-dimensional controls are what Qt Widgets do
    // anyway; start-up goes straight to the main dialog, which is the
    // program's only top-level window.
    QSettings settings(QStringLiteral("Ombrel"), QStringLiteral("ombrel"));
    CompressDialogShell dialog(startLanguage(settings));
    installAboutBox(dialog);
    restoreWindowSettings(dialog, settings);
    // Opened once the window shows, so that a reader's message about the
    // file has the window to stand over.
    if (startFile_) QTimer::singleShot(0, &dialog, [&dialog, file = *startFile_] { dialog.openFile(file); });
    dialog.exec();
    saveWindowSettings(dialog, settings);
    return false;
}

}  // namespace ombrel
