#include "app/InfoOptions.h"

#include <cstdio>
#include <cstring>

namespace ombrel {
namespace {

// English, like ombrel-cli's usage text: it is read in a terminal and
// becomes the manual page.
const char kUsage[] =
    "Usage: ombrel [OPTION] [FILE]\n"
    "Open the Ombrel window: open a picture (BMP, JPEG, PNG, WebP, HEIF or TIFF;\n"
    "a JPEG is turned upright as its EXIF orientation says), convert it to the\n"
    "height and width you type or to a preset photo size, stretched or cropped,\n"
    "within the KB range a form allows, see the result and how many kb its JPEG\n"
    "file will have, and save it. FILE, when given, is opened as the window appears, as if chosen\n"
    "with Browse (\"ombrel -- FILE\" for a name that starts with '-'); a file can\n"
    "also be dropped on the window.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The window remembers the last folder, the height and width, its fit-a-form\n"
    "settings (preset, KB range, DPI, stretch or crop) and its language\n"
    "(Chinese or English, chosen from its language menu; at first Chinese where\n"
    "the system's language is Chinese, English elsewhere) in\n"
    "~/.config/Ombrel/ombrel.conf. ombrel-cli does the same work on files,\n"
    "without a window (see ombrel-cli --help).\n";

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
