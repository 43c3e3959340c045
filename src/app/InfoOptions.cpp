#include "app/InfoOptions.h"

#include <cstdio>
#include <cstring>

#include "text/Locale.h"
#include "text/MessageText.h"
#include "workflow/ReaderTable.h"

namespace ombrel {

bool answerInfoOption(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        // In the locale's language, as ombrel-cli's; the manual page is made
        // in an English locale.
        Message usage{MessageId::kAppUsage};
        usage.text = readKindsList();
        std::fputs(renderMessage(usage, languageOfEnvironment()).c_str(), stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("ombrel %s\n", OMBREL_VERSION);
        return true;
    }
    return false;
}

}  // namespace ombrel
