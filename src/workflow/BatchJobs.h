#pragma once
// The files of a batch: the pictures that a list of inputs (files and
// folders) names, and where the JPEG of each one goes in the output folder.
// Which files are read and which JPEG names are refused is decided here,
// before any picture is read; running the jobs is the front end's.

#include <optional>
#include <string>
#include <vector>

#include "text/Message.h"

namespace ombrel {

struct BatchJob {
    // The picture file, as given or as found in a folder given (UTF-8).
    std::string input;
    // Its JPEG: in the output folder, under the folders below the given
    // folder that it was found in.
    std::string output;
    // Set when the job is not to be run: why, said after `input`.
    std::optional<Message> refused;
};

// The jobs of the inputs, in their order; a folder's pictures in the order
// of their names, each folder's before its subfolders'.
//
// - A file given is a job whatever its name or content (its read says what
//   is wrong with it); its JPEG goes straight into the output folder.
// - A folder given stands for the pictures directly in it, and with
//   `recursive` for those in its subfolders too, kept in subfolders of the
//   same names. A picture is a regular file named with an extension the
//   reader table knows or starting like one of its kinds; names that start
//   with a dot are passed over, and so are links to folders (a loop of
//   them would never end) and the output folder itself. A folder that
//   cannot be listed is a refused job of its own, and so is a link named
//   as a picture that leads to no file.
// - The JPEG of a picture is named as -o names it in a folder
//   (jpegNameInFolder, workflow/JpegName.h): "photo.png" gives "photo.jpg".
//   A job whose JPEG would replace one of the inputs (however either is
//   spelt: files/SameFile.h), that an earlier job's JPEG takes already, that
//   is the name of a folder, or whose name, or a folder's on the way to it
//   below the output folder, is a symbolic link, is refused.
std::vector<BatchJob> planBatch(const std::vector<std::string>& inputs, const std::string& outputFolder,
                                bool recursive);

}  // namespace ombrel
