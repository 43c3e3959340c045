#pragma once
// ombrel-cli -d DIR: every picture the inputs name converted with the same
// options, its JPEG written into DIR, on every core. Each file is read once,
// in one worker thread, so memory holds at most one picture per worker, and
// the workers' pictures share one memory budget (image/DecodeBudget.h). A
// file that fails is named with its reason and the others go on; one
// summary line at the end.

#include <functional>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"

namespace ombrel::cli {

// The exit status is kFileFailure when any file failed, or none was found.
// Each JPEG is written beside its name and given it by one group commit
// (files/GroupCommit.h), and a file is told only once it has its name.
ExitStatus runBatch(const CliOptions& options);

// The same with a seam for the tests: `beforePlacing` is called with each
// group of written JPEGs synced, before their renames.
ExitStatus runBatch(const CliOptions& options, const std::function<void()>& beforePlacing);

}  // namespace ombrel::cli
