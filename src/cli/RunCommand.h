#pragma once
// What ombrel-cli does with a command line it has parsed: one file, the
// picture on standard input, or a batch. It sits above both the one file's
// conversion (cli/CliRun.h) and the batch (cli/BatchRun.h), which converts
// each of its files as the one file is converted.

#include "cli/CliOptions.h"
#include "cli/CliRun.h"

namespace ombrel::cli {

ExitStatus run(const CliOptions& options);

}  // namespace ombrel::cli
