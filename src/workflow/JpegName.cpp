/*
 * Decides where a JPEG goes and whether its name may be used. jpegDestination tries standard
 * output, then a folder, then a file name, which gets the default extension before isJpegName
 * judges it.
 */
#include "workflow/JpegName.h"

#include "files/FilePaths.h"
#include "workflow/JpegOutput.h"
#include "workflow/ReaderTable.h"

namespace ombrel {

namespace {

// Picture kinds that nothing here reads, whose names a JPEG must not take
// either.
const char* const kOtherPictureExtensions[] = {"GIF", "JXL", "JP2", "ICO", "SVG", "PSD"};

}  // namespace

bool isJpegName(const std::string& path) {
    const std::string extension = asciiUpperCased(extensionOf(path));
    if (const PictureReader* reader = readerForExtension(extension)) return reader->kind == PictureKind::kJpeg;
    for (const char* other : kOtherPictureExtensions)
        if (extension == other) return false;
    return true;
}

std::string jpegNameInFolder(const std::string& folder, const std::string& input) {
    std::string name = fileNameOf(input);
    const std::string extension = extensionOf(name);
    // "a.png" is cut to "a", as 3 + 1 < 5. With "photo" as the extension of ".photo", 5 + 1 is not
    // below 6, so the name stays whole and becomes ".photo.jpg".
    if (!extension.empty() && extension.size() + 1 < name.size()) name.resize(name.size() - extension.size() - 1);
    name += std::string(".") + kSaveDefaultExtension;
    // A folder given with its separator, "photos/", keeps it as it is.
    if (folder.empty() || fileNameOf(folder).empty()) return folder + name;
    return folder + "/" + name;
}

JpegDestination jpegDestination(const std::string& output, const std::string& input) {
    if (output == "-") return {JpegDestination::Kind::kStandardOutput, {}};
    // Tested before the extension is added; otherwise an existing folder "photos" would be taken
    // as the file "photos.jpg".
    if (fileNameOf(output).empty() || isExistingFolder(output))
        return {JpegDestination::Kind::kFile, jpegNameInFolder(output, input)};
    const std::string path = withDefaultExtension(output, kSaveDefaultExtension);
    if (!isJpegName(path)) return {JpegDestination::Kind::kNotJpegName, path};
    return {JpegDestination::Kind::kFile, path};
}

}  // namespace ombrel
