#pragma once
// Opens one file, converts it to the target size and writes its JPEG (and,
// when asked, a BMP), with the window's readers, conversion and messages.

#include "cli/CliOptions.h"

namespace ombrel::cli {

enum ExitStatus { kSuccess = 0, kFileFailure = 1, kUsageError = 2 };

ExitStatus run(const CliOptions& options);

}  // namespace ombrel::cli
