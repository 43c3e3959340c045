#include "cli/CliOptions.h"

#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/FilePaths.h"
#include "files/SafeFileReplace.h"
#include "text/MessageText.h"
#include "workflow/JpegOutput.h"
#include "workflow/PictureReaders.h"

namespace ombrel::cli {
namespace {

enum LongOnly { kWidth = 1000, kHeight, kSize, kMethod, kBmpOut, kHelp, kVersion };

const option kLongOptions[] = {
    {"width", required_argument, nullptr, kWidth},
    {"height", required_argument, nullptr, kHeight},
    {"size", required_argument, nullptr, kSize},
    {"method", required_argument, nullptr, kMethod},
    {"output", required_argument, nullptr, 'o'},
    {"bmp-out", required_argument, nullptr, kBmpOut},
    {"output-dir", required_argument, nullptr, 'd'},
    {"recursive", no_argument, nullptr, 'r'},
    {"jobs", required_argument, nullptr, 'j'},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// A whole decimal number of at least 1 that fits the dialog's fields.
bool parsePixels(const std::string& text, int32_t& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < 1 || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// Whether two output names end up at the same file: by device and inode
// when both exist (hard links, links to links), else by the path each write
// would take, with links followed and "." and ".." resolved ("./a.jpg" and
// "a.jpg").
bool nameTheSameFile(const std::string& first, const std::string& second) {
    const std::string a = writeTargetOf(first), b = writeTargetOf(second);
    if (a.empty() || b.empty()) return false;  // a loop of links: no write gets through
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code error;
    const std::filesystem::path pa = std::filesystem::weakly_canonical(std::filesystem::absolute(a), error);
    const std::filesystem::path pb = std::filesystem::weakly_canonical(std::filesystem::absolute(b), error);
    return pa == pb;
}

// A batch writes each input's JPEG into its folder: an option naming one
// output file has no place in it, nor standard input, which has no name.
template <typename Fail>
void checkBatchOptions(const CliOptions& o, Fail& fail) {
    if (!o.output.empty()) fail(MessageId::kCliOutputWithFolder, "-o");
    if (!o.bmpOutput.empty()) fail(MessageId::kCliOutputWithFolder, "--bmp-out");
    for (const std::string& input : o.inputs)
        if (input == kStandardInputName) fail(MessageId::kCliStandardInputAlone);
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv) {
    ParseResult result;
    CliOptions& o = result.options;
    // The first problem found is the one told.
    auto fail = [&result](MessageId id, const std::string& text = {}) {
        if (result.error) return;
        Message error{id};
        error.text = text;
        result.error = error;
    };

    optind = 0;  // restart getopt's scan (GNU: also re-reads its settings)
    opterr = 0;  // we word the errors ourselves
    int c;
    while ((c = getopt_long(argc, argv, ":o:qd:rj:", kLongOptions, nullptr)) != -1) {
        const std::string value = optarg ? optarg : "";
        switch (c) {
        case kWidth:
            if (!parsePixels(value, o.width)) fail(MessageId::kCliBadWidth, value);
            break;
        case kHeight:
            if (!parsePixels(value, o.height)) fail(MessageId::kCliBadHeight, value);
            break;
        case kSize: {
            const auto x = value.find_first_of("xX");
            if (x == std::string::npos || !parsePixels(value.substr(0, x), o.width) ||
                !parsePixels(value.substr(x + 1), o.height))
                fail(MessageId::kCliBadSize, value);
            break;
        }
        case kMethod:
            if (value == "1" || value == "2" || value == "3")
                o.method = value[0] - '0';
            else
                fail(MessageId::kCliBadMethod, value);
            break;
        case 'o':
            o.output = value;
            break;
        case kBmpOut:
            o.bmpOutput = value;
            break;
        case 'd':
            o.outputFolder = value;
            break;
        case 'r':
            o.recursive = true;
            break;
        case 'j':
            if (!parsePixels(value, o.jobs) || o.jobs > kMaxJobs) fail(MessageId::kCliBadJobs, value);
            break;
        case 'q':
            o.quiet = true;
            break;
        case kHelp:
            o.help = true;
            break;
        case kVersion:
            o.version = true;
            break;
        case ':':
            fail(MessageId::kCliNeedsValue, argv[optind - 1]);
            break;
        default:
            if (optopt != 0 && optopt < kWidth)
                fail(MessageId::kCliUnknownOption, std::string("-") + static_cast<char>(optopt));
            else
                fail(MessageId::kCliUnknownOption, argv[optind - 1]);
            break;
        }
    }
    if (o.help || o.version) return result;

    const int rest = argc - optind;
    o.inputs.assign(argv + optind, argv + argc);
    if (rest == 0)
        fail(MessageId::kCliNoInput);
    else if (rest > 1 && o.outputFolder.empty())
        fail(MessageId::kCliOneInputOnly, argv[optind + 1]);
    else
        o.input = argv[optind];
    if (!o.outputFolder.empty()) checkBatchOptions(o, fail);
    if (!o.output.empty() && !o.bmpOutput.empty() &&
        nameTheSameFile(withDefaultExtension(o.output, kSaveDefaultExtension), o.bmpOutput))
        fail(MessageId::kCliSameOutputs);
    return result;
}

std::string usageText(Language language) {
    Message usage{MessageId::kCliUsage};
    usage.text = readKindsList();
    return renderMessage(usage, language);
}

}  // namespace ombrel::cli
