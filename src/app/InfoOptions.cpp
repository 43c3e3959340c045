#include "app/InfoOptions.h"

#include <cstdio>
#include <cstring>

namespace ombrel {
namespace {

// English, like ombrel-cli's usage text: it is read in a terminal and
// becomes the manual page.
const char kUsage[] =
    "Usage: ombrel [OPTION]\n"
    "Open the Ombrel window: open a BMP or JPEG picture, convert it to the height\n"
    "and width you type, see the result and how many kb its JPEG file will have,\n"
    "and save it.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The window reads no other options, files or settings. ombrel-cli does the\n"
    "same work on files, without a window (see ombrel-cli --help).\n";

}  // namespace

bool answerInfoOption(int argc, char** argv) {
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("ombrel %s\n", OMBREL_VERSION);
        return true;
    }
    return false;
}

}  // namespace ombrel
