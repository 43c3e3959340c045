#include "app/CompressApp.h"

#include "app/AboutDlg.h"
#include "ui/qt/CompressDialogShell.h"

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
    CompressDialogShell dialog;
    installAboutBox(dialog);
    dialog.exec();
    return false;
}

}  // namespace ombrel
