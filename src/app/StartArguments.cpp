/*
 * Walks the arguments once, left to right, and stops at the first problem, which main reports
 * before it builds the window.
 */
#include "app/StartArguments.h"

#include <cstring>
#include <filesystem>
#include <system_error>

namespace ombrel {
namespace {

Message usageProblem(MessageId reason, const char* argument) {
    Message problem{reason};
    problem.text = argument;
    return problem;
}

}  // namespace

StartArguments readStartArguments(int argc, char** argv) {
    StartArguments arguments;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (!optionsEnd && std::strcmp(argument, "--") == 0) {
            optionsEnd = true;
            continue;
        }
        // A lone "-" counts as a file name, as does "-a.jpg" after "--".
        if (!optionsEnd && argument[0] == '-' && argument[1] != '\0') {
            arguments.problem = usageProblem(MessageId::kAppUnknownOption, argument);
            return arguments;
        }
        // The first file stays set beside the problem, so callers must check problem first.
        if (arguments.file) {
            arguments.problem = usageProblem(MessageId::kAppOneFileOnly, argument);
            return arguments;
        }
        // Given an error code, absolute() reports failure there, and the path stays as typed.
        std::error_code error;
        const std::filesystem::path complete = std::filesystem::absolute(argument, error);
        arguments.file = error ? std::string(argument) : complete.string();
    }
    return arguments;
}

}  // namespace ombrel
