// The English texts.

#include <iterator>

#include "text/MessageTables.h"

namespace ombrel {
namespace {

// kKbRangeOneReading is for a range too narrow for both meanings of a KB. The --kb help keeps a
// file between MIN x 1024 and MAX x 1000 bytes: 20-50 gives 20,480 to 50,000, which a file can
// meet, but 49-50 gives 50,176 to 50,000, which none can. The message then has 50,176 as {count3},
// 50,000 as {count2} and 49 x 1000 = 49,000 as {count}. The two language names read the same here
// as in the Chinese table, so a reader can find their own language whichever one is showing.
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
    {MessageId::kCloseQuestion, "The converted picture has not been saved. Save it before closing?"},
    {MessageId::kSaveButton, "Save"},
    {MessageId::kDiscardButton, "Don't Save"},
    {MessageId::kCancelButton, "Cancel"},
    {MessageId::kViewTitle, "View picture"},
    {MessageId::kViewFit, "Fit to window"},
    {MessageId::kViewActualSize, "100 %"},
    {MessageId::kViewSizeLine, "{text} pixels, {number} bytes"},
    {MessageId::kViewPixelsLine, "{text} pixels"},
    {MessageId::kChineseLanguage, "中文"},
    {MessageId::kEnglishLanguage, "English"},
    {MessageId::kAppUsageProblem, "ombrel: {text}"},
    {MessageId::kAppUsageHint, "Try 'ombrel --help' for more information."},
    {MessageId::kAppUsage,
     "Usage: ombrel [OPTION] [FILE]\n"
     "Open the Ombrel window, which prepares a portrait photo for an online\n"
     "registration form. It reads {text}\n"
     "pictures and turns a JPEG upright as its EXIF orientation says. It converts\n"
     "the picture to the height and width you type or to a preset photo size\n"
     "(1 inch, 2 inch, small 2 inch), stretched or cropped, keeps the JPEG within\n"
     "the form's KB range, shows the result and how many kb its file will have,\n"
     "and saves it.\n"
     "\n"
     "FILE, when given, is opened as the window appears, as if chosen with Browse\n"
     "(\"ombrel -- FILE\" for a name that starts with '-'); a file can also be\n"
     "dropped on the window.\n"
     "\n"
     "  --help     show this help and exit\n"
     "  --version  show the version and exit\n"
     "\n"
     "The window remembers the last folder, the height and width, its fit-a-form\n"
     "settings (preset, KB range, DPI, stretch or crop, smooth or bilinear) and\n"
     "its language (Chinese or English, chosen from its language menu; at first\n"
     "Chinese where the system's language is Chinese, English elsewhere) in\n"
     "~/.config/Ombrel/ombrel.conf. What it writes to a terminal, as this help,\n"
     "is in the language of the locale (LC_ALL, LC_MESSAGES, LANG). ombrel-cli\n"
     "does the same work on files, without a window (see ombrel-cli --help).\n"},
    {MessageId::kAppUnknownOption, "unknown option {text}"},
    {MessageId::kAppOneFileOnly, "one file at a time; unexpected '{text}'"},
    {MessageId::kPresetCustom, "Custom"},
    {MessageId::kPresetSize, "{text}, {number} dpi"},
    {MessageId::kPresetChoice, "{text} {number}×{number2}"},
    {MessageId::kFormNumbersInvalid, "The file size and the DPI must be whole numbers greater than 0, or empty!"},
    {MessageId::kKbRangeEmpty, "The smallest file size cannot be above the largest!"},
    {MessageId::kKbRangeReversed, "The smallest file size, {number} KB, is above the largest, {number2} KB!"},
    {MessageId::kKbMinInvalid, "KB minimum: '{text}' is not a whole number above 0 (or leave it empty)!"},
    {MessageId::kKbMaxInvalid, "KB maximum: '{text}' is not a whole number above 0 (or leave it empty)!"},
    {MessageId::kDpiInvalid, "DPI: '{text}' is not a whole number above 0 (or leave it empty)!"},
    {MessageId::kPreset1Inch, "1 inch"},
    {MessageId::kPreset2Inch, "2 inch"},
    {MessageId::kPresetSmall2Inch, "small 2 inch"},
    {MessageId::kSmoothChoiceTip,
     "Smooth reduction: every pixel of the photo counts, so hair and fabric show no grain or jagged edges"},
    {MessageId::kBilinearChoiceTip, "Bilinear: as the original conversion, each pixel taken from the nearest 2×2"},
    {MessageId::kQtFolderKind, "Folder"},
    {MessageId::kQtDriveKind, "Drive"},
    {MessageId::kQtShortcutKind, "Shortcut"},
    {MessageId::kQtUnknownKind, "Unknown"},

    {MessageId::kBatchWouldReplaceInput, "not converted: its JPEG {path} would replace an input"},
    {MessageId::kBatchSameOutput, "not converted: its JPEG {path} is the JPEG of {text} already"},
    {MessageId::kBatchOutputIsLink, "not converted: {path} is a symbolic link, and a batch writes nothing through a link"},
    {MessageId::kBatchBrokenLink, "a symbolic link to {text}, which does not exist"},
    {MessageId::kBatchNothingFound, "ombrel-cli: no picture found in the inputs given"},
    {MessageId::kBatchCannotMakeFolder, "the folder cannot be made: {reason}"},
    {MessageId::kStandardInputTooLarge, "too large: more than {number} MiB, more than any picture read needs"},
    {MessageId::kBatchProgress, "{number}/{number2} files, {text} s, {detail} files/s"},
    {MessageId::kBatchSummary,
     "{number} of {number2} files converted into {path}, {number3} failed, in {text} s ({detail} files/s)"},

    {MessageId::kErrnoReason, "{reason}"},
    {MessageId::kNotRegularFile, "not a regular file"},
    {MessageId::kEmptyFile, "empty file"},
    {MessageId::kStandardInputName, "standard input"},
    {MessageId::kNotThisKind, "not a {text} file"},
    {MessageId::kKindNotInThisBuild, "{text} files are not supported in this build"},
    {MessageId::kPictureNotRead, "the picture could not be read"},
    {MessageId::kPictureTooLarge, "the picture is too large ({text} pixels)"},
    {MessageId::kNotReadKind, "not a picture of a kind read; the kinds read are {text}"},
    {MessageId::kNoPixels, "the picture has no pixels to convert"},
    {MessageId::kCannotWrite, "cannot be written"},
    {MessageId::kCannotWriteReason, "cannot be written: {reason}"},
    {MessageId::kFolderNotWritable, "cannot be written: its folder is not writable, so it cannot be replaced safely"},
    {MessageId::kNotRegularFileToWrite, "cannot be written: not a regular file"},
    {MessageId::kNameTakenMeanwhile, "not written: another file took this name while it was being written, and that file is kept as it was"},
    {MessageId::kDamagedData, "damaged or incomplete data"},
    {MessageId::kUnsupportedCompressed, "compressed {text} files are not supported"},
    {MessageId::kUnsupportedCmyk, "CMYK {text} files are not supported"},
    {MessageId::kUnsupportedDepth, "{text} files of this depth are not supported"},
    {MessageId::kUnsupportedOldHeader, "OS/2 {text} files are not supported"},
    {MessageId::kUnsupportedVariant, "this kind of {text} file is not supported"},
    {MessageId::kHeifNotInstalled, "HEIF support is not installed: install libheif1"},
    {MessageId::kTiffNotInstalled, "TIFF support is not installed: install libtiff6"},
    {MessageId::kWebpNotInstalled, "support for WebP is not installed: install libwebp7"},
    {MessageId::kPngNotInstalled, "PNG support is not installed: install libpng16-16"},
    {MessageId::kExifNotInstalled, "EXIF support is not installed: install libexif12"},
    {MessageId::kLibraryNotLoaded, "the library that reads it could not be loaded: {detail}"},
    {MessageId::kPictureBlockTooLarge, "too large: {text} needs {bytes}; the limit is {bytes2}"},
    {MessageId::kFileTooLarge, "too large: the file has {bytes}; the limit is {bytes2}"},
    {MessageId::kTooLargeUnsized, "the picture is too large"},
    {MessageId::kPictureTooLargeForFile,
     "refused: a file of {bytes} claims a picture of {text} pixels, far more than such a file holds (a probable "
     "decompression bomb)"},
    {MessageId::kTargetTooLarge, "The size {text} is too large: it needs {bytes}; the limit is {bytes2}."},
    {MessageId::kOnlyJpegWritten, "Not saved: {path}\nOnly JPEG files are written: give it a name ending in .jpg or .jpeg, not the extension of another kind of picture."},

    {MessageId::kCliFileProblem, "ombrel-cli: {path}: {text}"},
    {MessageId::kCliUsageProblem, "ombrel-cli: {text}"},
    {MessageId::kCliUsageHint, "Try 'ombrel-cli --help' for more information."},
    {MessageId::kCliUsage,
     "Usage: ombrel-cli [OPTION]... INPUT\n"
     "  or:  ombrel-cli [OPTION]... -d DIR INPUT...\n"
     "Convert a picture to an exact size, as the Ombrel window does,\n"
     "and print how large its JPEG file will be (for example \"58 kb\", counting\n"
     "1000 bytes to a kb, plus one).\n"
     "\n"
     "  --width N           target width in pixels (default 300)\n"
     "  --height N          target height in pixels (default 400)\n"
     "  --size WxH          both at once, width first: 300x400, 300X400, 300*400\n"
     "                      or 300×400; a side is at most 65500 pixels, the\n"
     "                      largest a JPEG file can have\n"
     "  --method M          nearest (1), bilinear (2), bicubic (3) or smooth (4).\n"
     "                      A plain conversion samples bilinear, as the window\n"
     "                      does; palette pictures are then sampled nearest.\n"
     "                      Fitting a form (any of --preset, --kb, --quality,\n"
     "                      --dpi, --fit, --crop) reduces smooth: every pixel of\n"
     "                      the photo counts, so hair and fabric do not turn to\n"
     "                      grain and the file holds more quality for its KB.\n"
     "                      --method bilinear gives the window's sampling there\n"
     "  -o, --output FILE   save the JPEG there; an existing file is replaced.\n"
     "                      Only JPEG is written: a name ending in .jpg or .jpeg\n"
     "                      is taken as it is, \".jpg\" is added to a name without\n"
     "                      an extension, and the extension of another kind of\n"
     "                      picture (.png, .bmp, ...) is refused; any other name\n"
     "                      is taken as it is. An existing folder (with or without a\n"
     "                      trailing /) receives INPUT's name with .jpg; - is\n"
     "                      standard output, and the size then goes to standard\n"
     "                      error\n"
     "  --bmp-out FILE      also write the converted picture as an uncompressed\n"
     "                      BMP at its own depth, to inspect the result exactly\n"
     "  --no-auto-orient    keep the picture as stored; by default a JPEG whose\n"
     "                      EXIF orientation says it was taken sideways is turned\n"
     "                      upright\n"
     "  --fit MODE          crop: first cut the largest centred box of the\n"
     "                      target's shape, so that the face is not squashed (a\n"
     "                      form's photo check refuses a squashed face); the\n"
     "                      default when fitting a form. stretch: the whole\n"
     "                      picture to the target size; the default otherwise\n"
     "  --crop X,Y,W,H      first cut this box (pixels, from the top-left corner\n"
     "                      of the upright picture)\n"
     "  --kb MAX, --kb MIN-MAX, --kb MIN-\n"
     "                      save the best quality whose file is at most MAX KB,\n"
     "                      and at least MIN KB (padded when it is smaller). A form\n"
     "                      may count a KB as 1000 or 1024 bytes, so the file is\n"
     "                      kept between MIN x 1024 and MAX x 1000 bytes, which\n"
     "                      fits either; prints the bytes and the quality chosen.\n"
     "                      Written as forms write it: 50, 50k, 50KB, 20-50,\n"
     "                      20KB-50KB, 20~50, 20–50, any case, spaces or not;\n"
     "                      MIN- (60-) for a minimum only. MIN and MAX are at\n"
     "                      most 100000\n"
     "  --quality N         encode at quality N (1-100) with the settings of --kb\n"
     "  --dpi N             write N dots per inch into the file\n"
     "  --preset NAME       a standard photo size and its dpi (listed below)\n"
     "  -d, --output-dir DIR\n"
     "                      convert every INPUT (a file, or the pictures directly\n"
     "                      in a folder) with the options above and write its\n"
     "                      JPEG as DIR/NAME.jpg; an input is never replaced. On a\n"
     "                      terminal a progress line; at the end one summary line\n"
     "  -r, --recursive     with -d, the pictures in the folders' subfolders too,\n"
     "                      their JPEGs in subfolders of DIR of the same names\n"
     "  -j, --jobs N        with -d, convert N files at once (default: one a core)\n"
     "  -q, --quiet         do not print the size (with -d, the summary)\n"
     "  -h, --help          show this help and exit\n"
     "  -V, --version       show the version and exit\n"
     "\n"
     "INPUT is read by its content, whatever its name: {text}.\n"
     "Transparent pixels are composed over white. INPUT '-' is standard input.\n"
     "Errors go to standard error, one line a file: \"ombrel-cli: FILE: reason\",\n"
     "in the language of the locale (LC_ALL, LC_MESSAGES, LANG).\n"
     "Exit status: 0 on success, 1 when a file is refused or cannot be written\n"
     "or no quality fits the --kb maximum, 2 for a usage error.\n"},
    {MessageId::kCliBadWidth, "--width needs a whole number of pixels, at least 1: '{text}'"},
    {MessageId::kCliBadHeight, "--height needs a whole number of pixels, at least 1: '{text}'"},
    {MessageId::kCliBadSize, "--size needs WIDTHxHEIGHT in pixels, each at least 1, joined by x, X, * or ×: '{text}'"},
    {MessageId::kCliBadMethod, "--method must be nearest (1), bilinear (2), bicubic (3) or smooth (4): '{text}'"},
    {MessageId::kCliNeedsValue, "option {text} needs a value"},
    {MessageId::kCliUnknownOption, "unknown or incomplete option {text}"},
    {MessageId::kCliNoInput, "no input file given"},
    {MessageId::kCliBadJobs, "-j needs a whole number of files at once, from 1 to 256: '{text}'"},
    {MessageId::kCliOutputWithFolder, "{text} names one file; with -d each input's JPEG goes into the folder"},
    {MessageId::kCliStandardInputAlone, "'-' (standard input) can only be the one input, without -d"},
    {MessageId::kCliOneInputOnly, "one input file at a time, or -d DIR for several; unexpected '{text}'"},
    {MessageId::kCliSameOutputs, "-o and --bmp-out name the same file"},
    {MessageId::kCliWouldReplaceInput, "{text} would replace the input {path}; give the output another name"},
    {MessageId::kCliOutputNotJpeg, "-o {text}: only JPEG files are written, and this name is that of another kind of picture; give a name ending in .jpg or .jpeg, or without an extension (\".jpg\" is added)"},
    {MessageId::kCliBadKb, "--kb needs MAX, MIN-MAX or MIN- in whole KB (50, 20-50, 20KB~50KB, 60-), MAX at least 1 and MIN at most MAX: '{text}'"},
    {MessageId::kCliKbTooLarge, "--kb {text}: a size in range is at most {number} KB"},
    {MessageId::kCliSideBeyondJpeg, "{text}: a JPEG file is at most {number} pixels wide and high"},
    {MessageId::kCliEmptyName, "{text} needs a name, not an empty one"},
    {MessageId::kCliSizeNotWritten, "ombrel-cli: the size could not be written: {reason}"},
    {MessageId::kCliSummaryNotWritten, "ombrel-cli: the summary could not be written: {reason}"},
    {MessageId::kCliSystemRefused, "the system refused a thread or another resource it needs: {reason}"},
    {MessageId::kCliNeedsBatch, "{text} is for a batch: give the output folder with -d DIR"},
    {MessageId::kCliFolderNeedsBatch, "not a regular file; use -d to convert a folder"},
    {MessageId::kCliStandardOutputTerminal,
     "-o -: standard output is a terminal, and JPEG bytes would garble it; redirect it (> photo.jpg) or name a file"},
    {MessageId::kCliOutOfMemory, "too large for the memory available ({text} pixels)"},
    {MessageId::kCliOutOfMemoryUnsized, "too large for the memory available"},
    {MessageId::kCliTargetTooLarge, "the size {text} is too large: it needs {bytes}; the limit is {bytes2}"},
    {MessageId::kCliJpegNotMade, "the JPEG file could not be made"},
    {MessageId::kCliStartedFromExplorer,
     "ombrel-cli is the command-line program: it is run from a command prompt, with the options "
     "\"ombrel-cli --help\" lists, and a window opened by Explorer would close before you could read it.\n\n"
     "To convert a photo with the mouse, open it with ombrel.exe, in the same folder: drop the photo on "
     "ombrel.exe, or start Ombrel and click 浏览 (Browse). Nothing was converted."},
    {MessageId::kCliBoxTitle, "ombrel-cli"},
    {MessageId::kCliUsageWindows,
     "\n"
     "On Windows, * and ? in the last part of an INPUT name stand for the files\n"
     "they match, as cmd.exe leaves them to the program, quoted or not (hidden\n"
     "and system files left out; a name that matches nothing is taken as typed).\n"
     "A photo dropped on ombrel-cli.exe in Explorer is not converted: a message\n"
     "says to open it with ombrel.exe, the window.\n"},
    {MessageId::kBatchFolderNotWritable, "new files cannot be made in this folder ({reason}), so nothing was converted"},
    {MessageId::kBatchProgressNoRate, "{number}/{number2} files, {text} s"},
    {MessageId::kBatchSummaryNoRate, "{number} of {number2} files converted into {path}, {number3} failed, in {text} s"},
    {MessageId::kBatchInterrupted, "ombrel-cli: interrupted after {text} of {number} files"},
    {MessageId::kBatchFewerWorkers,
     "ombrel-cli: only {number} of {number2} workers could be started ({reason}); the batch goes on with {number}"},
    {MessageId::kCliBadQuality, "--quality needs a whole number from 1 to 100: '{text}'"},
    {MessageId::kCliBadDpi, "--dpi needs a whole number from 1 to 65535: '{text}'"},
    {MessageId::kCliBadFit, "--fit must be stretch or crop: '{text}'"},
    {MessageId::kCliBadCrop, "--crop needs X,Y,W,H in whole pixels, e.g. 100,0,600,800: '{text}'"},
    {MessageId::kCliBadPreset, "--preset '{text}' is not one of the presets listed by --help"},
    {MessageId::kCliKbAndQuality, "--kb and --quality cannot be used together: --kb chooses the quality"},
    {MessageId::kCliCropEmpty, "--crop {text}: the box has no width or no height"},
    {MessageId::kCliCropOutside, "--crop {text}: the box does not lie inside the upright picture of {number}×{number2} pixels"},
    {MessageId::kCliUsagePresets, "Presets (--preset NAME; --width, --height, --size and --dpi override them):\n"},
    {MessageId::kCliPresetLine, "  {text}{number}×{number2} pixels, {number3} dpi ({detail})\n"},
    {MessageId::kKbRangeOneReading,
     "{text}: no file is both at least {count3} bytes and at most {count2} bytes, so a KB is taken as 1000 bytes: {count} to {count2} bytes"},
    {MessageId::kFormSizeText, "{count} bytes ({detail} KiB), quality {number2}"},
    {MessageId::kFormSizePaddedText, "{count} bytes, padded from {count3}, quality {number2}"},
    {MessageId::kFormSizeBytes, "{count} bytes"},
    {MessageId::kPixelSize, "{number}×{number2}"},
    {MessageId::kCannotFit, "smallest at {text} is {number} KB at quality 1; the limit is {number2} KB"},

    {MessageId::kWebTitle, "Ombrel: a photo for a registration form"},
    {MessageId::kWebPrivacy, "Your photo is converted on this device and never sent anywhere."},
    {MessageId::kWebChoose, "Choose a photo"},
    {MessageId::kWebDropHint, "or drop it here, or paste it"},
    {MessageId::kWebKindsNote, "Reads {text} (not TIFF here), pictures of up to {bytes} of pixels."},
    {MessageId::kWebPreset, "Size"},
    {MessageId::kWebWidth, "Width (pixels)"},
    {MessageId::kWebHeight, "Height (pixels)"},
    {MessageId::kWebKbMin, "Smallest file (KB)"},
    {MessageId::kWebKbMax, "Largest file (KB)"},
    {MessageId::kWebDpi, "DPI"},
    {MessageId::kWebFit, "Shape"},
    {MessageId::kWebFitCrop, "Crop to the size's shape"},
    {MessageId::kWebFitStretch, "Stretch the whole photo"},
    {MessageId::kWebCropBox, "Part kept: drag it, or move it with the arrow keys"},
    {MessageId::kWebDownload, "Download"},
    {MessageId::kWebShare, "Share"},
    {MessageId::kWebConverting, "Converting…"},
    {MessageId::kWebPhoto, "Photo"},
    {MessageId::kWebResult, "Result"},
    {MessageId::kWebLanguage, "Language"},
    {MessageId::kWebHeifLoading, "Loading HEIC support…"},
    {MessageId::kWebHeifUnavailable, "HEIC support could not be loaded: check the connection, then choose the photo again"},
};

}  // namespace

// The rows sit in an unnamed namespace, so this kEntries and the array of the same name behind the
// Chinese table do not clash when linked; only the table object is meant to be reached from
// elsewhere. A const object at namespace scope is private to its file unless an extern declaration
// comes first, so the header that declares the table has to stay included above, or other files
// would fail to link against it.
const MessageTable kEnglishMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel
