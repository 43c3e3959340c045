#pragma once
// What the program tells the user, as an identifier and its arguments. The
// core reports messages; each front end renders them in its language from
// the tables in res/ (text/MessageText.h). This is the lowest layer: every
// folder may include it, it includes nothing of the program's.

#include <cstdint>
#include <string>
#include <utility>

namespace ombrel {

enum class Language { kChinese, kEnglish };

// Placeholders a text may hold: {path}, {text}, {detail}, {number},
// {number2}, {number3}, {reason}; {count}, {count2} and {count3} are
// {number}... with their thousands grouped ("49,065").
enum class MessageId {
    // The picture record and its readers and writer.
    kMemoryFailure,     // a pixel block could not be had; {text}: its W × H where known (not shown)
    kNotBitmap,         // a BMP file that does not start with "BM"
    kJpegInitFailed,    // the JPEG codec could not start
    kJpegHeaderFailed,  // a JPEG file whose header cannot be read
    kJpegStoreFailed,   // the JPEG writer failed

    // The main window.
    kSupportedFilesLabel,  // the open dialog's choice of every kind read
    kBmpFilesLabel,        // the file dialogs' choice of one kind
    kJpegFilesLabel,
    kPngFilesLabel,
    kWebpFilesLabel,
    kHeifFilesLabel,
    kTiffFilesLabel,
    kSaveTitle,         // the save dialog's title
    kTargetTooSmall,    // Convert with a height or width below 1
    kNothingToSave,     // Save with no picture
    kCannotOpenFile,    // {path}: a chosen file that cannot be opened
    kCannotReadFile,    // {path}, {text}: a chosen file refused, and why
    kIntegerPrompt,     // a size box that holds no integer
    kOkButton,          // the one button of a message box
    kSizeText,          // {number}: the size of a JPEG in kb
    kNoDisplay,         // the desktop program started without a display
    kCloseQuestion,     // closing the window with a converted picture not saved
    kSaveButton,        // the buttons of that question
    kDiscardButton,
    kCancelButton,
    kViewTitle,         // the window that shows a picture whole
    kViewFit,           // its two scales: fitted to the window, and 100 %
    kViewActualSize,
    kViewSizeLine,      // {text}: "width × height", {number}: its bytes
    kViewPixelsLine,    // {text}: "width × height", when no size was measured
    kChineseLanguage,   // the language menu's items, each in its own language
    kEnglishLanguage,
    kAppUsageProblem,   // {text}: what is wrong with the desktop program's command line
    kAppUsageHint,      // where to read how it is used
    kAppUsage,          // {text}: the kinds read; the desktop program's --help text
    kAppUnknownOption,  // {text}: the option
    kPresetCustom,      // the window's preset list: the size as typed
    kPresetChoice,      // {text} name, {number} x {number2} pixels: an item of the list
    kPresetSize,        // {text}: the printed size in mm, {number} dpi: the item's tip
    kFormNumbersInvalid,// a KB or DPI box that holds no whole number above 0 (the web page's)
    kKbRangeEmpty,      // a KB minimum above the maximum (the web page's)
    kKbRangeReversed,   // {number}: the window's KB minimum above {number2}, its maximum
    kKbMinInvalid,      // {text}: the KB minimum box's text, no whole number above 0
    kKbMaxInvalid,      // {text}: the KB maximum box's
    kDpiInvalid,        // {text}: the DPI box's
    kPreset1Inch,       // the standard photo sizes' names in the window's list
    kPreset2Inch,
    kPresetSmall2Inch,
    kSmoothChoiceTip,   // the panel's reductions, told in their tips
    kBilinearChoiceTip,
    kAppOneFileOnly,    // {text}: the second file named
    // The kinds Qt's file dialog names in its Type column, for Qt's own
    // Chinese translation, which lacks them.
    kQtFolderKind,
    kQtDriveKind,       // the root folder
    kQtShortcutKind,    // a symbolic link to nothing
    kQtUnknownKind,

    // A batch of files (ombrel-cli -d).
    kBatchWouldReplaceInput,  // {path}: the JPEG, which is one of the inputs
    kBatchSameOutput,         // {path}: the JPEG, {text}: the input it is already of
    kBatchOutputIsLink,       // {path}: the JPEG's name, or a folder below the output folder, a link
    kBatchBrokenLink,         // {text}: where a link named as a picture points, which is no file
    kBatchNothingFound,       // no picture in the inputs given
    kBatchCannotMakeFolder,   // {reason}: the output folder cannot be made
    kStandardInputTooLarge,   // {number}: the limit in MiB
    kBatchProgress,           // {number} of {number2} files done in {text} seconds, {detail} a second
    kBatchSummary,            // {number} of {number2} converted into {path}, {number3} failed,
                              // in {text} seconds, {detail} a second

    // Why a file was refused or not written, said after its name.
    kErrnoReason,           // {reason}
    kNotRegularFile,        // a folder, FIFO, device, ... given as a picture
    kEmptyFile,             // a file of 0 bytes, standard input with nothing in it
    kStandardInputName,     // what messages call standard input ('-' on the command line)
    kNotThisKind,           // {text}: the kind its extension names
    kKindNotInThisBuild,    // {text}: a kind whose codec the build goes without
    kPictureNotRead,        // damaged, truncated or of a variant not read
    kPictureTooLarge,       // {text}: the width x height it claims
    kNotReadKind,           // {text}: the kinds that are read
    kNoPixels,              // a picture without a pixel to convert
    kCannotWrite,
    kCannotWriteReason,     // {reason}
    kFolderNotWritable,     // a file in a folder we may not write
    kNotRegularFileToWrite, // a folder, device, ... given as the output
    kNameTakenMeanwhile,    // another file took the output's name while it was written
    kDamagedData,           // truncated or damaged data
    kUnsupportedCompressed, // {text}: the kind; its rows are compressed
    kUnsupportedCmyk,       // {text}: the kind; four colour channels
    kUnsupportedDepth,      // {text}: the kind; a depth not read
    kUnsupportedOldHeader,  // {text}: the kind; the OS/2 header
    kUnsupportedVariant,    // {text}: the kind; another variant not read
    kHeifNotInstalled,      // a HEIF file, where libheif is not installed
    kTiffNotInstalled,      // a TIFF file, where libtiff is not installed
    kWebpNotInstalled,      // a WebP file, where libwebp is not installed
    kPngNotInstalled,       // a PNG file, where libpng is not installed
    kExifNotInstalled,      // a JPEG file's EXIF block, where libexif is not installed
    kLibraryNotLoaded,      // {detail}: the loader's words on why a library a file needs did not load
    kPictureBlockTooLarge,  // {text}: W × H; {bytes} its block, {bytes2} the cap
    kFileTooLarge,          // {bytes}: the file's size, {bytes2} the cap
    kTooLargeUnsized,       // a picture too large, of a size not known
    kPictureTooLargeForFile,  // {text}: W × H claimed; {bytes}: the file's size
    kTargetTooLarge,        // {text}: W × H typed; {bytes} its block, {bytes2} the cap
    kOnlyJpegWritten,       // {path}: a save under another extension than .jpg or .jpeg

    // The command line.
    kCliFileProblem,        // {path}: {text}, the reason
    kCliUsageProblem,       // {text}: what is wrong with the command line
    kCliUsageHint,          // where to read how it is used
    kCliUsage,              // {text}: the program's name; the --help text
    kCliBadWidth,           // {text}: the value given
    kCliBadHeight,          // {text}
    kCliBadSize,            // {text}
    kCliBadMethod,          // {text}
    kCliNeedsValue,         // {text}: the option
    kCliUnknownOption,      // {text}
    kCliNoInput,
    kCliBadJobs,            // {text}: the value given to -j
    kCliOutputWithFolder,   // {text}: -o or --bmp-out, given with -d
    kCliStandardInputAlone, // '-' given with -d
    kCliOneInputOnly,       // {text}: the second input
    kCliSameOutputs,        // -o and --bmp-out name one file
    kCliWouldReplaceInput,  // {text}: the option and its value; {path}: the input it would replace
    kCliOutputNotJpeg,      // {text}: an -o name with another extension than .jpg or .jpeg
    // Fitting a form (the command line's --kb, --quality, --crop, ...).
    kCliBadKb,              // {text}: the value given
    kCliBadQuality,         // {text}
    kCliBadDpi,             // {text}
    kCliBadFit,             // {text}
    kCliBadCrop,            // {text}
    kCliBadPreset,          // {text}
    kCliKbAndQuality,       // both --kb and --quality
    kCliCropEmpty,          // {text}: the box as given
    kCliCropOutside,        // {text}: the box; {number} x {number2}: the upright picture
    kCliUsagePresets,       // the heading of the presets in --help
    kCliPresetLine,         // {text} name, {number} x {number2} pixels, {number3} dpi, {detail} in mm
    kKbRangeOneReading,     // {text}: the range as given ("--kb 50-50", "50-50 KB"); {number} to {number2}: the bytes
                            // used; {number3}: MIN x 1024, above the MAX x 1000 of {number2}
    kFormSizeText,          // {count}: a form's file in bytes, {detail} in KiB; {number2}: the quality
    kFormSizePaddedText,    // the same, padded: {count3}: the bytes before the padding
    kFormSizeBytes,         // {count}: a form's file in bytes, as the window's size label tells it
    kPixelSize,             // {number} x {number2} pixels, as a size is written
    kCannotFit,             // {text}: width x height; {number}: KB at quality 1; {number2}: the limit in KB
    kCliKbTooLarge,         // {text}: the --kb value given; {number}: the largest KB taken
    kCliSideBeyondJpeg,     // {text}: the option and its value; {number}: JPEG's longest side
    kCliEmptyName,          // {text}: the option given an empty name
    kCliSizeNotWritten,     // {reason}: why the size line could not be written
    kCliSummaryNotWritten,  // {reason}: why a batch's summary line could not be written
    kCliSystemRefused,      // {reason}: a thread or another resource the system did not give
    kBatchFewerWorkers,     // {number} of {number2} workers started; {reason}: why no more
    kBatchFolderNotWritable,  // {reason}: why no file can be made in a batch's output folder
    kBatchProgressNoRate,   // kBatchProgress without the rate: under a second's work
    kBatchSummaryNoRate,    // kBatchSummary without the rate
    kBatchInterrupted,      // {text} of {number} files done when an interrupt ended the batch
    kCliNeedsBatch,         // {text}: an option of a batch (-r, -j) given without -d
    kCliFolderNeedsBatch,   // a folder given as the one input, without -d
    kCliStandardOutputTerminal,  // -o - while standard output is a terminal
    // The window's texts for these, said as reasons after a file's name.
    kCliOutOfMemory,        // {text}: W × H of the picture that memory could not be had for
    kCliOutOfMemoryUnsized, // memory could not be had, for a picture of a size not known
    kCliTargetTooLarge,     // {text}: W × H asked for; {bytes} its block, {bytes2} the cap
    kCliJpegNotMade,        // the JPEG encoder failed
    kCliStartedFromExplorer,  // the box shown when a photo is dropped on ombrel-cli.exe
    kCliBoxTitle,           // its title
    kCliUsageWindows,       // what --help says of Windows alone: wildcards, a photo dropped on the program

    // The web page.
    kWebTitle,              // the page's title and heading
    kWebPrivacy,            // that nothing leaves the device
    kWebChoose,             // the file picker's button
    kWebDropHint,           // where else a photo may come from
    kWebKindsNote,          // {text}: the kinds read; {bytes}: the largest picture
    kWebPreset,             // the preset list's label
    kWebWidth,              // the size boxes' labels
    kWebHeight,
    kWebKbMin,              // the KB range's labels
    kWebKbMax,
    kWebDpi,                // the density's label
    kWebFit,                // the choice of crop or stretch
    kWebFitCrop,
    kWebFitStretch,
    kWebCropBox,            // the crop box's label
    kWebDownload,           // the result's buttons
    kWebShare,
    kWebConverting,         // while a conversion runs
    kWebPhoto,              // the headings of the two pictures
    kWebResult,
    kWebLanguage,           // the language switch's label
    kWebHeifLoading,        // while the module that reads HEIC is fetched
    kWebHeifUnavailable,    // that module could not be fetched

    kCount  // not a message: the number of identifiers
};

struct Message {
    Message() = default;
    // A message without arguments, or about one file.
    Message(MessageId messageId, std::string aboutPath = {}) : id(messageId), path(std::move(aboutPath)) {}

    MessageId id{};
    std::string path;    // {path}: the file the message is about
    std::string text;    // {text}: a value the user typed, or a list
    std::string detail;  // {detail}: a second text
    int64_t number = 0;  // {number}
    int64_t number2 = 0; // {number2}
    int64_t number3 = 0; // {number3}
    int error = 0;       // {reason}: an errno value, rendered as its reason
};

}  // namespace ombrel
