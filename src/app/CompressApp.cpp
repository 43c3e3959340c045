#include "app/CompressApp.h"

#include "app/AboutDlg.h"
#include "ui/qt/CompressDialogShell.h"

namespace ombrel {

bool CCompressApp::InitInstance() {
    // Control hosting and three-dimensional controls are what Qt Widgets do
    // anyway; the start-up goes straight to the main dialog.
    CompressDialogShell dialog;
    dialog.setAboutHandler([&dialog] {
        CAboutDlg about(&dialog);
        about.exec();
    });
    dialog.exec();
    return false;
}

}  // namespace ombrel
