#pragma once
// The application: its whole life is one modal run of the main dialog.

#include <optional>
#include <string>
#include <utility>

namespace ombrel {

class CompressDialogShell;

class CCompressApp {
public:
    // `startFile`: a file to open as the window appears ("ombrel FILE").
    explicit CCompressApp(std::optional<std::string> startFile = std::nullopt)
        : startFile_(std::move(startFile)) {}

    // Builds the main dialog with what the settings remember, runs it until
    // it ends, remembers its settings and destroys it. Returns false: there
    // is nothing to run after the dialog, the program ends.
    bool InitInstance();

private:
    std::optional<std::string> startFile_;
};

// Makes the dialog's About command open the About box, modal over it.
void installAboutBox(CompressDialogShell& dialog);

}  // namespace ombrel
