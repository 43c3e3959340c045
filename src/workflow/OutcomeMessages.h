#pragma once
// What a step's outcome means to a user, as a message: the reason a file
// was refused or not written. The command line prints it after the file's
// name; the window shows its own fixed texts for the outcomes it has always
// told, and these for the others.

#include <cstdint>

#include <string>

#include "files/SafeFileReplace.h"
#include "image/ReadOutcome.h"
#include "jpeg/JpegEncoder.h"
#include "text/Message.h"
#include "workflow/ConvertPicture.h"
#include "workflow/ReaderTable.h"

namespace ombrel {

// Memory that could not be had for a picture of width x height (0 when
// not known): the window's fixed text, with the size for the front ends
// that say it.
Message describeOutOfMemory(int64_t width, int64_t height);
// A file whose first bytes are of no kind read (workflow/ReadPicture.h,
// readerForContent): not of the kind its name says ("not a PNG file"), or,
// for a name that says none, of none of the kinds read.
Message describeUnreadKind(const std::string& path);
// A file that could not be opened or is no regular file (isUnopenable).
Message describeUnopenable(const ReadOutcome& outcome);
// A read that did not give a picture.
Message describeRead(const ReadOutcome& outcome, const PictureReader& reader);
// A conversion of `picture` to width x height that did not give the target
// size; the picture as the conversion left it.
Message describeConvert(ConvertOutcome outcome, const CDib& picture, int32_t width, int32_t height);
// A size range that even quality 1 does not fit at width x height: "smallest
// at 300×400 is 61 KB at quality 1; the limit is 50 KB", KB counted as the
// size text counts them, the size written in `language`.
Message describeCannotFit(int32_t width, int32_t height, int64_t smallestBytes, int64_t mostBytes,
                          Language language);
// An encoding of a picture of width x height that gave no bytes.
Message describeEncode(EncodeStatus status, int32_t width, int32_t height);
// A file that was not written.
Message describeWrite(const ReplaceOutcome& outcome);

}  // namespace ombrel
