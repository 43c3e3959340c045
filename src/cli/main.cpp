// ombrel-cli: the window's Open, Convert and Save, on files.

#include <cstdio>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "files/InterruptCleanup.h"

int main(int argc, char** argv) {
    using namespace ombrel::cli;
    using ombrel::removeTrackedFilesOnInterrupt;
    const ParseResult parsed = parseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "ombrel-cli: %s\nTry 'ombrel-cli --help' for more information.\n",
                     parsed.error.c_str());
        return kUsageError;
    }
    if (parsed.options.help) {
        std::fputs(usageText("ombrel-cli").c_str(), stdout);
        return kSuccess;
    }
    if (parsed.options.version) {
        std::printf("ombrel-cli %s\n", OMBREL_VERSION);
        return kSuccess;
    }
    // An interrupted run leaves no temporary or scratch file behind.
    removeTrackedFilesOnInterrupt();
    return run(parsed.options);
}
