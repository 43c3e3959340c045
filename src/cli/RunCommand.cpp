#include "cli/RunCommand.h"

#include <cerrno>
#include <cstdio>

#include "cli/BatchRun.h"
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
    const StandardInputCopy copy;
    if (copy.failure()) return tellFailure({false, options.input, *copy.failure()});
    return finish(options, convertFile(options, copy.path()));
}

}  // namespace ombrel::cli
