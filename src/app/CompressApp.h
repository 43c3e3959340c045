#pragma once
// The application: its whole life is one modal run of the main dialog.

namespace ombrel {

class CompressDialogShell;

class CCompressApp {
public:
    // Builds the main dialog, runs it until it ends and destroys it. Returns
    // false: there is nothing to run after the dialog, the program ends.
    bool InitInstance();
};

// Makes the dialog's About command open the About box, modal over it.
void installAboutBox(CompressDialogShell& dialog);

}  // namespace ombrel
