// ombrel-cli: the window's Open, Convert and Save, on files.

#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/RunCommand.h"
#include "cli/WindowsConsole.h"
#include "files/InterruptCleanup.h"
#include "text/Locale.h"
#include "text/MessageText.h"

int main(int argc, char** argv) {
    using namespace ombrel;
    using namespace ombrel::cli;
#ifdef _WIN32
    // Names in UTF-8 inside, as on POSIX, whatever the user's code page.
    std::vector<std::string> arguments = utf8Arguments();
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();
    setUpStandardStreams();
#endif
    const Language language = languageOfEnvironment();
    const ParseResult parsed = parseCommandLine(argc, argv);
    if (parsed.error) return reportUsageProblem(*parsed.error);
    if (parsed.options.help) {
        std::fputs(usageText(language).c_str(), stdout);
        return kSuccess;
    }
    if (parsed.options.version) {
        std::printf("ombrel-cli %s\n", OMBREL_VERSION);
        return kSuccess;
    }
    // An interrupted run leaves no temporary file behind.
    removeTrackedFilesOnInterrupt();
    return run(parsed.options);
}
