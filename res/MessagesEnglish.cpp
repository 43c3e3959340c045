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

    {MessageId::kOpenFilter,
     "Supported files(*.bmp,*.jpg)|*.bmp;*.jpg|Bitmap files(*.bmp)|*.bmp|JPEG files(*.jpg)|*.jpg||"},
    {MessageId::kSaveFilter, "JPEG files(*.jpg)|*.jpg||"},
    {MessageId::kSaveTitle, "Save picture as"},
    {MessageId::kTargetTooSmall, "The height and width must be whole numbers greater than 0!"},
    {MessageId::kNothingToSave, "Please open a picture first!"},
    {MessageId::kCannotOpenFile, "Cannot open file: {path}"},
    {MessageId::kIntegerPrompt, "Please enter an integer."},
    {MessageId::kOkButton, "OK"},
    {MessageId::kSizeText, "{number} kb"},
    {MessageId::kNoDisplay, "ombrel: no display to open the window on; use ombrel-cli (see --help) instead."},
};

}  // namespace

const MessageTable kEnglishMessages = {kEntries, std::size(kEntries)};

}  // namespace ombrel::res
