#pragma once
// The files of a batch: the pictures that a list of inputs (files and
// folders) names, and where the JPEG of each one goes in the output folder.
// Which files are read and which JPEG names are refused is decided here,
// before any picture is read; running the jobs is the front end's.

#include <cstddef>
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
    // A file had the JPEG's name when the batch was planned, which the
    // JPEG replaces, as a save replaces a file; a name that was free takes
    // the JPEG only while it still is (another program's file that came
    // meanwhile stays).
    bool replacesFile = false;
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
//   below the output folder, is a symbolic link, is refused. A job notes
//   whether its JPEG's name is taken already (replacesFile).
std::vector<BatchJob> planBatch(const std::vector<std::string>& inputs, const std::string& outputFolder,
                                bool recursive);

// The jobs to run (the refused ones left out), as indices into `jobs`: in
// their order, or with `largestFirst` by the input's size, largest first
// (those of one size in their order; a size that cannot be had counts as
// none, and the job's read says why). Workers that take the next job in
// the plan's order end unevenly: a 12-million pixel photo that comes last
// keeps one worker busy for 60 ms while every other has nothing left, a
// tenth of the time of a batch of a few hundred photos. Taken largest
// first, the small ones last fill in the ends.
std::vector<size_t> batchRunOrder(const std::vector<BatchJob>& jobs, bool largestFirst);

}  // namespace ombrel
