// The English texts.

#include <iterator>

#include "res/MessageTables.h"

namespace ombrel::res {
namespace {

const MessageEntry kEntries[] = {
    {MessageId::kMemoryFailure, "Memory allocation failed"},
    {MessageId::kNotBitmap, "This is not a bitmap file!"},
    {MessageId::kJpegInitFailed, "The JPEG codec could not be started!"},
    {MessageId::kJpegHeaderFailed, "Reading the file header failed!"},
    {MessageId::kJpegStoreFailed, "Error storing JPEG file"},

    {MessageId::kSupportedFilesLabel, "Supported files"},
    {MessageId::kBmpFilesLabel, "Bitmap files"},
    {MessageId::kJpegFilesLabel, "JPEG files"},
    {MessageId::kPngFilesLabel, "PNG files"},
    {MessageId::kWebpFilesLabel, "WebP files"},
    {MessageId::kHeifFilesLabel, "HEIF files"},
    {MessageId::kTiffFilesLabel, "TIFF files"},
    {MessageId::kSaveTitle, "Save picture as"},
    {MessageId::kTargetTooSmall, "The height and width must be whole numbers greater than 0!"},
    {MessageId::kNothingToSave, "Please open a picture first!"},
    {MessageId::kCannotOpenFile, "Cannot open file: {path}"},
    {MessageId::kCannotReadFile, "Cannot open file: {path}\n{text}"},
    {MessageId::kIntegerPrompt, "Please enter an integer."},
    {MessageId::kOkButton, "OK"},
    {MessageId::kSizeText, "{number} kb"},
    {MessageId::kNoDisplay, "ombrel: no display to open the window on; use ombrel-cli (see --help) instead."},

    {MessageId::kBatchWouldReplaceInput, "not converted: its JPEG {path} would replace an input"},
    {MessageId::kBatchSameOutput, "not converted: its JPEG {path} is the JPEG of {text} already"},
    {MessageId::kBatchNothingFound, "ombrel-cli: no picture found in the inputs given"},
    {MessageId::kBatchCannotMakeFolder, "the folder cannot be made: {reason}"},
    {MessageId::kStandardInputTooLarge, "too large: more than {number} MiB, more than any picture read needs"},
    {MessageId::kBatchProgress, "{number}/{number2} files, {text} s, {detail} files/s"},
    {MessageId::kBatchSummary,
     "{number} of {number2} files converted into {path}, {number3} failed, in {text} s ({detail} files/s)"},

    {MessageId::kErrnoReason, "{reason}"},
    {MessageId::kNotRegularFile, "not a regular file"},
    {MessageId::kNotThisKind, "not a {text} file"},
    {MessageId::kPictureNotRead, "the picture could not be read"},
    {MessageId::kPictureTooLarge, "the picture is too large ({text} pixels)"},
    {MessageId::kNotReadKind, "not a picture of a kind read; the kinds read are {text}"},
    {MessageId::kNoPixels, "the picture has no pixels to convert"},
    {MessageId::kCannotWrite, "cannot be written"},
    {MessageId::kCannotWriteReason, "cannot be written: {reason}"},
    {MessageId::kFolderNotWritable, "cannot be written: its folder is not writable, so it cannot be replaced safely"},
    {MessageId::kNotRegularFileToWrite, "cannot be written: not a regular file"},

    {MessageId::kCliFileProblem, "ombrel-cli: {path}: {text}"},
    {MessageId::kCliUsageProblem, "ombrel-cli: {text}"},
    {MessageId::kCliUsageHint, "Try 'ombrel-cli --help' for more information."},
    {MessageId::kCliUsage,
     "Usage: ombrel-cli [OPTION]... INPUT\n"
     "Convert a picture to an exact size, as the Ombrel window does,\n"
     "and print how large its JPEG file will be (for example \"58 kb\", counting\n"
     "1000 bytes to a kb, plus one).\n"
     "\n"
     "  --width N        target width in pixels (default 300)\n"
     "  --height N       target height in pixels (default 400)\n"
     "  --size WxH       both at once, width first, e.g. 300x400\n"
     "  --method M       1 nearest, 2 bilinear (default), 3 bicubic; palette\n"
     "                   pictures are always sampled nearest\n"
     "  -o, --output FILE  save the JPEG there (\".jpg\" is added to a name\n"
     "                   without an extension; an existing file is replaced)\n"
     "  --bmp-out FILE   also write the converted picture as an uncompressed BMP\n"
     "                   at its own depth, to inspect the result exactly\n"
     "  -q, --quiet      do not print the size\n"
     "  --help           show this help and exit\n"
     "  --version        show the version and exit\n"
     "\n"
     "INPUT is read by its content, whatever its name: {text}.\n"
     "Transparent pixels are composed over white.\n"
     "Errors go to standard error, one line a file: \"ombrel-cli: FILE: reason\",\n"
     "in the language of the locale (LC_ALL, LC_MESSAGES, LANG).\n"
     "Exit status: 0 on success, 1 when a file is refused or cannot be written,\n"
     "2 for a usage error.\n"},
    {MessageId::kCliBadWidth, "--width needs a whole number of pixels, at least 1: '{text}'"},
    {MessageId::kCliBadHeight, "--height needs a whole number of pixels, at least 1: '{text}'"},
    {MessageId::kCliBadSize, "--size needs WIDTHxHEIGHT in pixels, each at least 1: '{text}'"},
    {MessageId::kCliBadMethod, "--method must be 1 (nearest), 2 (bilinear) or 3 (bicubic): '{text}'"},
    {MessageId::kCliNeedsValue, "option {text} needs a value"},
    {MessageId::kCliUnknownOption, "unknown or incomplete option {text}"},
    {MessageId::kCliNoInput, "no input file given"},
    {MessageId::kCliBadJobs, "-j needs a whole number of files at once, from 1 to 256: '{text}'"},
    {MessageId::kCliOutputWithFolder, "{text} names one file; with -d each input's JPEG goes into the folder"},
    {MessageId::kCliStandardInputAlone, "'-' (standard input) can only be the one input, without -d"},
    {MessageId::kCliOneInputOnly, "one input file at a time, or -d DIR for several; unexpected '{text}'"},
    {MessageId::kCliSameOutputs, "-o and --bmp-out name the same file"},
};

}  // namespace

const MessageTable kEnglishMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel::res
