/*
 * Runs each dialog test inside its temporary directory and queues a file choice before the press
 * that may ask for it.
 */
#include "DialogFixture.h"

namespace ombrel::test {

DialogTest::DialogTest() : previousDirectory_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir.path());
}

// The body runs before the member dir is destroyed, so the process has left the directory by then.
DialogTest::~DialogTest() { std::filesystem::current_path(previousDirectory_); }

void DialogTest::browse(const std::string& path) {
    platform.queueChoice(path);
    dlg.OnBrowse();
}

void DialogTest::browseCancelled() {
    platform.queueCancel();
    dlg.OnBrowse();
}

void DialogTest::save(const std::string& path) {
    platform.queueChoice(path);
    dlg.OnSave();
}

}  // namespace ombrel::test
