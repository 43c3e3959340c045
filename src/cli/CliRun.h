#pragma once
// Opens one file, converts it to the target size and writes its JPEG (and,
// when asked, a BMP), by the workflow steps the window runs, and says in one
// line which file failed and why. The batch (cli/BatchRun.h) converts each
// of its files by the same call; cli/RunCommand.h chooses between them.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "cli/CliOptions.h"
#include "files/SafeFileReplace.h"
#include "text/Message.h"

namespace ombrel::cli {

enum ExitStatus { kSuccess = 0, kFileFailure = 1, kUsageError = 2 };

// Says what is wrong with the command line, and where to read how it is
// used, on stderr; returns kUsageError.
ExitStatus reportUsageProblem(const Message& problem);

// What converting one file came to.
struct FileOutcome {
    bool ok = false;
    // The file a failure is about: the input, or an output not written.
    std::string file;
    // Why it failed; on success the line that tells the size.
    Message message;
    // A failure that is the command line's: an option that does not fit
    // the picture (a crop box outside it). Alone, a usage error.
    bool usageProblem = false;
    // The JPEG went to standard output ("-o -"): the size line goes to
    // standard error.
    bool sizeOnStandardError = false;
};

// Converts options.input as run does, reading the file `source` (the
// input itself, or the copy of standard input), and prints nothing. The
// messages the picture records show themselves are silenced in the
// calling thread meanwhile. Alone, the job may use a few threads
// (image/ParallelTasks.h).
FileOutcome convertFile(const CliOptions& options, const std::string& source);
// A batch's JPEG written beside its name and not yet in its place: the
// group commit (files/GroupCommit.h) syncs it and gives it the name.
struct UnplacedOutput {
    std::unique_ptr<WrittenReplacement> file;
    int64_t bytes = 0;
    // The name a failure to place it is told with.
    std::string shownName;
};

// The same for one of a batch's files: `input` stands for options.input and
// `output` for options.output, so that no job copies the options. On one
// thread: the batch runs a file a core. With `unplaced`, a JPEG written to
// a file is left there, unsynced and beside its name, and the outcome is
// the one to tell once it took the name.
FileOutcome convertFile(const CliOptions& options, const std::string& source, const std::string& input,
                        const std::string& output, int threads = 1, UnplacedOutput* unplaced = nullptr);

// "ombrel-cli: FILE: reason" of a failure, in the language; a control
// character in it (a newline in a name) is escaped (text/OneLine.h).
std::string failureLine(const FileOutcome& outcome, Language language);

// Writes the text and a newline in one write, so that the lines of several
// threads never mix. False when the stream would not take them (a full
// disk), errno saying why.
bool writeLine(std::FILE* stream, const std::string& text);

// The message `id` with the errno value of `error` as its {reason}; EIO
// for an error of another kind.
Message errnoMessage(MessageId id, const std::error_code& error);

// Tells, on stderr, that a line the run owed its caller could not be
// written; returns kFileFailure.
ExitStatus reportLineNotWritten(MessageId id, int error);

}  // namespace ombrel::cli
