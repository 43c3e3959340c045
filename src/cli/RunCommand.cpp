#include "cli/RunCommand.h"

#include <cerrno>
#include <cstdio>

#include "cli/BatchRun.h"
#include "cli/ConsoleOutput.h"
#include "cli/StandardInput.h"
#include "text/Locale.h"
#include "text/MessageText.h"
#include "workflow/FormSize.h"

namespace ombrel::cli {
namespace {

// The one line of a failure on stderr, written at once.
ExitStatus tellFailure(const FileOutcome& outcome) {
    writeLine(stderr, failureLine(outcome, languageOfEnvironment()));
    return kFileFailure;
}

ExitStatus finish(const CliOptions& options, const FileOutcome& outcome) {
    if (outcome.usageProblem) return reportUsageProblem(outcome.message);
    if (!outcome.ok) return tellFailure(outcome);
    if (!options.quiet &&
        !writeLine(outcome.sizeOnStandardError ? stderr : stdout, renderMessage(outcome.message, languageOfEnvironment())))
        return reportLineNotWritten(MessageId::kCliSizeNotWritten, errno);
    return kSuccess;
}

}  // namespace

ExitStatus run(const CliOptions& options) {
    // As gzip does: the bytes go to a file or a pipe, never to the screen,
    // where they would be noise and could set the terminal's modes ("-o -
    // >NUL" is a fair request: NUL is no console).
    if (options.output == "-" && isTerminal(stdout))
        return reportUsageProblem(Message{MessageId::kCliStandardOutputTerminal});
    // Said once, of a batch too.
    if (options.kb) {
        if (const std::optional<Message> notice = oneReadingNotice(*options.kb, "--kb " + options.kbText)) {
            Message line{MessageId::kCliUsageProblem};
            line.text = renderMessage(*notice, languageOfEnvironment());
            writeLine(stderr, renderMessage(line, languageOfEnvironment()));
        }
    }
    if (!options.outputFolder.empty()) return runBatch(options);
    if (options.input != kStandardInputName) return finish(options, convertFile(options, options.input));
    // '-' is how it is asked for, not a name: the lines call it by what it is.
    const std::string named = renderMessage({MessageId::kStandardInputName}, languageOfEnvironment());
    const StandardInputCopy copy;
    if (copy.failure()) return tellFailure({false, named, *copy.failure()});
    FileOutcome outcome = convertFile(options, copy.path());
    if (outcome.file == kStandardInputName) outcome.file = named;
    return finish(options, outcome);
}

}  // namespace ombrel::cli
