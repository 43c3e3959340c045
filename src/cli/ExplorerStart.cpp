#include "cli/ExplorerStart.h"

#include <algorithm>

namespace ombrel::cli {

bool argumentsAsExplorerGives(const std::vector<std::string>& arguments) {
    // Explorer passes whole paths; '-' alone (standard input) is no name
    // of a file dropped.
    return std::none_of(arguments.begin(), arguments.end(),
                        [](const std::string& argument) { return argument.empty() || argument[0] == '-'; });
}

}  // namespace ombrel::cli
