// ombrel-cli: the window's Open, Convert and Save, on files.

#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "cli/CliRun.h"
#include "cli/ConsoleOutput.h"
#include "cli/ExplorerStart.h"
#include "cli/RunCommand.h"
#include "cli/WildcardArguments.h"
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
    if (startedWithAConsoleOfItsOwn() &&
        argumentsAsExplorerGives({arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end()})) {
        tellToOpenWithTheWindow(languageOfEnvironment());
        return kUsageError;
    }
    // cmd.exe leaves "*.jpg" to the program.
    const OperandExpansion expand = expandWildcardsInFolders;
#else
    const OperandExpansion expand = nullptr;  // the shell has done it
#endif
    const Language language = languageOfEnvironment();
    const ParseResult parsed = parseCommandLine(argc, argv, expand);
    if (parsed.error) return reportUsageProblem(*parsed.error);
    if (parsed.options.help) {
        writeText(stdout, usageText(language));
        return kSuccess;
    }
    if (parsed.options.version) {
        writeText(stdout, std::string("ombrel-cli ") + OMBREL_VERSION + "\n");
        return kSuccess;
    }
    // An interrupted run leaves no temporary file behind.
    removeTrackedFilesOnInterrupt();
    return run(parsed.options);
}
