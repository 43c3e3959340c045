#pragma once
// The names a JPEG is saved under, the same in the window and on the command
// line: only JPEG is written, so a name must say so or say nothing.

#include <string>

namespace ombrel {

// Whether a JPEG may be saved under the name: any name but one whose
// extension is that of another kind of picture (.png, .bmp, .tiff, ...,
// in any case), which would put JPEG bytes under a name that promises
// another kind, and is refused. Other extensions (.jpg, .jpeg, but also
// .txt or the random one of a temporary name) say nothing about the kind
// and are taken as they are. A name without one gets kSaveDefaultExtension
// first (workflow/JpegOutput.h).
bool isJpegName(const std::string& path);

// `folder`/<the input's file name with its extension replaced by .jpg>:
// where a picture's JPEG goes when only a folder is given. A name whose only
// dot is its first character (".photo") keeps it and gets .jpg after it.
std::string jpegNameInFolder(const std::string& folder, const std::string& input);

// Where the JPEG that -o names goes.
struct JpegDestination {
    enum class Kind {
        kFile,            // `path`
        kStandardOutput,  // "-"
        kNotJpegName,     // a name with another extension: nothing is written
    };
    Kind kind = Kind::kFile;
    std::string path;
};

// "-" is standard output; an existing folder, or a name ending in a folder
// separator, receives jpegNameInFolder; a name without an extension gets
// ".jpg"; one with the extension of another kind of picture is kNotJpegName.
JpegDestination jpegDestination(const std::string& output, const std::string& input);

}  // namespace ombrel
