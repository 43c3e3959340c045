#pragma once
// Runs Open, Convert and (with -o) Save of the window's dialog logic on one
// file, through the scripted platform.

#include "cli/CliOptions.h"

namespace ombrel::cli {

enum ExitStatus { kSuccess = 0, kFileFailure = 1, kUsageError = 2 };

ExitStatus run(const CliOptions& options);

}  // namespace ombrel::cli
