#include "cli/CliOptions.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "files/FileIdentity.h"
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
    const std::optional<FileIdentity> ia = identityOfFile(a), ib = identityOfFile(b);
    if (ia && ib) return *ia == *ib;
    std::error_code error;
    namespace fs = std::filesystem;
    const fs::path pa = fs::weakly_canonical(fs::absolute(fs::u8path(a)), error);
    const fs::path pb = fs::weakly_canonical(fs::absolute(fs::u8path(b)), error);
    return pa == pb;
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
    while ((c = getopt_long(argc, argv, ":o:q", kLongOptions, nullptr)) != -1) {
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
    if (rest == 0)
        fail(MessageId::kCliNoInput);
    else if (rest > 1)
        fail(MessageId::kCliOneInputOnly, argv[optind + 1]);
    else
        o.input = argv[optind];
    if (!o.output.empty() && !o.bmpOutput.empty() &&
        nameTheSameFile(withDefaultExtension(o.output, kSaveDefaultExtension), o.bmpOutput))
        fail(MessageId::kCliSameOutputs);
    return result;
}

std::string usageText(Language language) {
    Message usage{MessageId::kCliUsage};
    usage.text = readExtensionsList();
    return renderMessage(usage, language);
}

}  // namespace ombrel::cli
