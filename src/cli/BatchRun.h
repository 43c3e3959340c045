#pragma once
// ombrel-cli -d DIR: every picture the inputs name converted with the same
// options, its JPEG written into DIR, on every core. Each file is read once,
// in one worker thread, so memory holds at most one picture per worker, and
// the workers' pictures share one memory budget (image/DecodeBudget.h). A
// file that fails is named with its reason and the others go on; one
// summary line at the end.

#include "cli/CliOptions.h"
#include "cli/CliRun.h"

namespace ombrel::cli {

// The exit status is kFileFailure when any file failed, or none was found.
ExitStatus runBatch(const CliOptions& options);

}  // namespace ombrel::cli
