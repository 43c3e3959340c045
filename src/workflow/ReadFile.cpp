/*
 * Opens a path once, turns the result of opening into a read outcome, and runs the given reader on
 * the bytes only when the opening succeeded.
 */
#include "workflow/ReadFile.h"

namespace ombrel {

ReadOutcome FileBytes::open(const std::string& path) {
    switch (file_.open(path)) {
        case FileOpening::kOpened: return ReadOutcome::done();
        case FileOpening::kNotRegular: return ReadOutcome::failed(ReadStatus::kNotRegularFile);
        case FileOpening::kCannotOpen: break;
    }
    // Only this outcome carries an error number.
    return ReadOutcome::failed(ReadStatus::kCannotOpen, file_.error());
}

ReadOutcome readPictureFile(CDib& picture, const std::string& path, PictureRead read) {
    FileBytes file;
    const ReadOutcome opened = file.open(path);
    return opened.ok() ? read(picture, file) : opened;
}

}  // namespace ombrel
