#include "cli/CliOptions.h"

#include <getopt.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <algorithm>
#include <vector>

#include "files/FileIdentity.h"
#include "files/FilePaths.h"
#include "files/SameFile.h"
#include "jpeg/JpegEncoder.h"
#include "res/SizePresets.h"
#include "resample/ImageResizer.h"
#include "resample/SmoothResize.h"
#include "text/MessageText.h"
#include "workflow/FormSize.h"
#include "workflow/JpegName.h"
#include "workflow/JpegOutput.h"
#include "workflow/ReaderTable.h"

namespace ombrel::cli {
namespace {

enum LongOnly {
    kWidth = 1000, kHeight, kSize, kMethod, kBmpOut, kHelp, kVersion,
    kNoAutoOrient, kFit, kCrop, kKb, kQuality, kDpi, kPreset,
};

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
    {"no-auto-orient", no_argument, nullptr, kNoAutoOrient},
    {"fit", required_argument, nullptr, kFit},
    {"crop", required_argument, nullptr, kCrop},
    {"kb", required_argument, nullptr, kKb},
    {"quality", required_argument, nullptr, kQuality},
    {"dpi", required_argument, nullptr, kDpi},
    {"preset", required_argument, nullptr, kPreset},
    {nullptr, 0, nullptr, 0},
};

// The sampling methods by name and by number, as --method takes them.
struct MethodName {
    const char* name;
    int32_t method;
};
constexpr MethodName kMethodNames[] = {
    {"nearest", kResampleNearest},
    {"bilinear", kResampleBilinear},
    {"bicubic", kResampleBicubic},
    {"smooth", kResampleSmooth},
};

std::optional<int32_t> methodNamed(const std::string& value) {
    for (const MethodName& m : kMethodNames)
        if (value == m.name || value == std::to_string(m.method)) return m.method;
    return std::nullopt;
}

// A whole decimal number from `least` to `most`, digits only.
bool parseWhole(const std::string& text, int64_t least, int64_t most, int64_t& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < least || parsed > most) return false;
    value = parsed;
    return true;
}

// A whole decimal number of at least 1 that fits the dialog's fields.
bool parsePixels(const std::string& text, int32_t& value) {
    int64_t parsed = 0;
    if (!parseWhole(text, 1, INT32_MAX, parsed)) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

// The parts of `text` between `separator`s.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// What stands between the width and the height of --size: the letter x
// of either case, the asterisk, and the multiplication sign that forms and
// our own help use.
constexpr const char* kTimesSigns[] = {"x", "X", "*", "\xC3\x97"};

// "WIDTHxHEIGHT" by any of those signs, spaces around the numbers allowed
// (a size typed quoted, "295 × 413").
bool parseSize(const std::string& text, int32_t& width, int32_t& height) {
    auto trimmed = [](const std::string& part) {
        const size_t first = part.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : part.substr(first, part.find_last_not_of(' ') - first + 1);
    };
    for (const char* sign : kTimesSigns) {
        const size_t at = text.find(sign);
        if (at == std::string::npos) continue;
        const size_t length = std::char_traits<char>::length(sign);
        return parsePixels(trimmed(text.substr(0, at)), width) && parsePixels(trimmed(text.substr(at + length)), height);
    }
    return false;
}

// "X,Y,W,H" in whole pixels, each within 32 bits.
std::optional<CropBox> parseCrop(const std::string& text) {
    const std::vector<std::string> parts = split(text, ',');
    if (parts.size() != 4) return std::nullopt;
    int64_t v[4];
    for (size_t i = 0; i < 4; ++i)
        if (!parseWhole(parts[i], 0, INT32_MAX, v[i])) return std::nullopt;
    return CropBox{v[0], v[1], v[2], v[3]};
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

// An output that would replace the input: once written over, the photo is
// gone. Only an input that exists can be lost; a missing one is told as
// missing when it is read.
std::optional<Message> replacedInput(const CliOptions& o, const std::string& option, const std::string& output) {
    if (o.input == kStandardInputName || !identityOfFile(o.input) || !nameTheSameFile(output, o.input))
        return std::nullopt;
    Message problem{MessageId::kCliWouldReplaceInput, o.input};
    problem.text = option;
    return problem;
}

// What is wrong with the output names, if anything: a JPEG name that
// promises another kind, an output that is the input, or two outputs that
// are one file.
std::optional<Message> outputNameProblem(const CliOptions& o) {
    if (!o.bmpOutput.empty())
        if (std::optional<Message> replaced = replacedInput(o, "--bmp-out " + o.bmpOutput, o.bmpOutput)) return replaced;
    if (o.output.empty()) return std::nullopt;
    const JpegDestination jpeg = jpegDestination(o.output, o.input);
    if (jpeg.kind == JpegDestination::Kind::kNotJpegName) {
        Message problem{MessageId::kCliOutputNotJpeg};
        problem.text = o.output;
        return problem;
    }
    if (jpeg.kind != JpegDestination::Kind::kFile) return std::nullopt;
    if (std::optional<Message> replaced = replacedInput(o, "-o " + o.output, jpeg.path)) return replaced;
    if (!o.bmpOutput.empty() && nameTheSameFile(jpeg.path, o.bmpOutput)) return Message{MessageId::kCliSameOutputs};
    return std::nullopt;
}

}  // namespace

ParseResult parseCommandLine(int argc, char** argv, OperandExpansion expand) {
    ParseResult result;
    CliOptions& o = result.options;
    // The first problem found is the one told.
    auto fail = [&result](MessageId id, const std::string& text = {}, int64_t number = 0) {
        if (result.error) return;
        Message error{id};
        error.text = text;
        error.number = number;
        result.error = error;
    };
    // Every JPEG is made, also to measure it, and libjpeg refuses a longer
    // side only after the whole conversion.
    auto checkSides = [&o, &fail](const char* option, const std::string& value) {
        if (o.width > kJpegMaxSide || o.height > kJpegMaxSide)
            fail(MessageId::kCliSideBeyondJpeg, std::string(option) + " " + value, kJpegMaxSide);
    };
    // An empty name is no name: taken as the option not given, the command
    // would end well having written nothing.
    auto takeName = [&fail](std::string& name, const char* option, const std::string& value) {
        name = value;
        if (value.empty()) fail(MessageId::kCliEmptyName, option);
    };

    // A preset gives what the options for its parts do not.
    const res::SizePreset* preset = nullptr;
    bool widthGiven = false, heightGiven = false, dpiGiven = false, methodGiven = false, fitGiven = false;
    // The first option given that only a batch takes, as it was spelt.
    std::string batchOption;

    optind = 0;  // restart getopt's scan (GNU: also re-reads its settings)
    opterr = 0;  // we word the errors ourselves
    int c;
    while ((c = getopt_long(argc, argv, ":o:qhVd:rj:", kLongOptions, nullptr)) != -1) {
        const std::string value = optarg ? optarg : "";
        switch (c) {
        case kWidth:
            if (!parsePixels(value, o.width)) fail(MessageId::kCliBadWidth, value);
            checkSides("--width", value);
            widthGiven = true;
            break;
        case kHeight:
            if (!parsePixels(value, o.height)) fail(MessageId::kCliBadHeight, value);
            checkSides("--height", value);
            heightGiven = true;
            break;
        case kSize: {
            if (!parseSize(value, o.width, o.height)) fail(MessageId::kCliBadSize, value);
            checkSides("--size", value);
            widthGiven = heightGiven = true;
            break;
        }
        case kMethod:
            if (const std::optional<int32_t> method = methodNamed(value))
                o.method = *method;
            else
                fail(MessageId::kCliBadMethod, value);
            methodGiven = true;
            break;
        case 'o':
            takeName(o.output, "-o", value);
            break;
        case kBmpOut:
            takeName(o.bmpOutput, "--bmp-out", value);
            break;
        case 'd':
            takeName(o.outputFolder, "-d", value);
            break;
        case 'r':
            o.recursive = true;
            batchOption = batchOption.empty() ? "-r" : batchOption;
            break;
        case 'j':
            if (!parsePixels(value, o.jobs) || o.jobs > kMaxJobs) fail(MessageId::kCliBadJobs, value);
            batchOption = batchOption.empty() ? "-j" : batchOption;
            break;
        case 'q':
            o.quiet = true;
            break;
        case 'h':
        case kHelp:
            o.help = true;
            break;
        case 'V':
        case kVersion:
            o.version = true;
            break;
        case kNoAutoOrient:
            o.autoOrient = false;
            break;
        case kFit:
            fitGiven = true;
            if (value == "stretch")
                o.fit = FitMode::kStretch;
            else if (value == "crop")
                o.fit = FitMode::kCrop;
            else
                fail(MessageId::kCliBadFit, value);
            break;
        case kCrop:
            o.crop = parseCrop(value);
            o.cropText = value;
            if (!o.crop)
                fail(MessageId::kCliBadCrop, value);
            else if (o.crop->width < 1 || o.crop->height < 1)
                fail(MessageId::kCliCropEmpty, value);
            break;
        case kKb: {
            const std::optional<KbBoundsText> bounds = parseKbBounds(value);
            o.kb = bounds ? rangeOfKbBounds(bounds->minKb, bounds->maxKb).range : std::nullopt;
            o.kbText = value;
            if (!o.kb)
                fail(MessageId::kCliBadKb, value);
            else if (bounds->maxKb.value_or(0) > kMaxKb || bounds->minKb.value_or(0) > kMaxKb)
                fail(MessageId::kCliKbTooLarge, value, kMaxKb);
            break;
        }
        case kQuality: {
            int64_t quality = 0;
            if (parseWhole(value, 1, 100, quality))
                o.quality = static_cast<int>(quality);
            else
                fail(MessageId::kCliBadQuality, value);
            break;
        }
        case kDpi: {
            int64_t dpi = 0;
            if (parseWhole(value, 1, 65535, dpi)) {
                o.dotsPerInch = static_cast<int>(dpi);
                dpiGiven = true;
            } else {
                fail(MessageId::kCliBadDpi, value);
            }
            break;
        }
        case kPreset:
            preset = res::sizePresetNamed(value);
            if (!preset) fail(MessageId::kCliBadPreset, value);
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
    if (preset) {
        const FormTarget target = applyPreset({preset->width, preset->height, preset->dotsPerInch},
                                              {o.width, o.height, o.dotsPerInch}, {widthGiven, heightGiven, dpiGiven});
        o.width = target.width;
        o.height = target.height;
        o.dotsPerInch = target.dotsPerInch;
    }
    if (o.kb && o.quality) fail(MessageId::kCliKbAndQuality);
    // Fitting a form: a photo a person is judged by, reduced many times.
    // Smooth reduction keeps it clean, and the crop keeps the face from
    // being squashed into the form's shape, unless told otherwise.
    const bool formMode = preset || o.kb || o.quality || dpiGiven || fitGiven || o.crop;
    if (formMode && !methodGiven) o.method = kResampleSmooth;
    if (formMode && !fitGiven) o.fit = FitMode::kCrop;

    for (int i = optind; i < argc; ++i) {
        const std::vector<std::string> names = expand ? expand(argv[i]) : std::vector<std::string>{argv[i]};
        o.inputs.insert(o.inputs.end(), names.begin(), names.end());
    }
    if (o.inputs.empty())
        fail(MessageId::kCliNoInput);
    else if (o.inputs.size() > 1 && o.outputFolder.empty())
        fail(MessageId::kCliOneInputOnly, o.inputs[1]);
    else
        o.input = o.inputs[0];
    if (!o.outputFolder.empty()) checkBatchOptions(o, fail);
    // Without a folder to write into, -r and -j would be dropped without a
    // word, and the user would think the subfolders or the jobs were seen to.
    if (o.outputFolder.empty() && !batchOption.empty()) fail(MessageId::kCliNeedsBatch, batchOption);
    if (const std::optional<Message> problem = outputNameProblem(o); problem && !result.error) result.error = problem;
    return result;
}

std::string usageText(Language language) {
    Message usage{MessageId::kCliUsage};
    usage.text = readKindsList();
    std::string text = renderMessage(usage, language) + "\n" + renderMessage({MessageId::kCliUsagePresets}, language);
    for (size_t i = 0; i < res::kSizePresets.count; ++i) {
        const res::SizePreset& preset = res::kSizePresets.entries[i];
        Message line{MessageId::kCliPresetLine};
        line.text = preset.name;
        line.text.resize(std::max<size_t>(line.text.size() + 1, 13), ' ');
        line.number = preset.width;
        line.number2 = preset.height;
        line.number3 = preset.dotsPerInch;
        line.detail = preset.millimetres;
        text += renderMessage(line, language);
    }
#ifdef _WIN32
    text += renderMessage({MessageId::kCliUsageWindows}, language);
#endif
    return text;
}

}  // namespace ombrel::cli
