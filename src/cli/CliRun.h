#pragma once
// Opens one file, converts it to the target size and writes its JPEG (and,
// when asked, a BMP), by the workflow steps the window runs, and says in one
// line which file failed and why.

#include "cli/CliOptions.h"

namespace ombrel::cli {

enum ExitStatus { kSuccess = 0, kFileFailure = 1, kUsageError = 2 };

ExitStatus run(const CliOptions& options);

// Says what is wrong with the command line, and where to read how it is
// used, on stderr; returns kUsageError.
ExitStatus reportUsageProblem(const Message& problem);

}  // namespace ombrel::cli
