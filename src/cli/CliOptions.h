#pragma once
// The command line of ombrel-cli, parsed in the usual GNU style.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/CropBox.h"
#include "workflow/FormSize.h"
#include "text/Message.h"
#include "workflow/ShapePicture.h"

namespace ombrel::cli {

// The input that names standard input.
inline constexpr const char* kStandardInputName = "-";

// At most this many files are converted at once (-j).
inline constexpr int32_t kMaxJobs = 256;

// The largest MIN and MAX of --kb. Forms ask for tens or hundreds of KB;
// the file of a range is made (and padded) in memory, so a range of a
// gigabyte would cost gigabytes before anything is written.
inline constexpr int64_t kMaxKb = 100000;

struct CliOptions {
    std::string input;     // the first of the inputs
    std::vector<std::string> inputs;
    std::string outputFolder;  // -d: a batch, each input's JPEG in it
    bool recursive = false;    // -r: a folder's subfolders too
    int32_t jobs = 0;          // -j: files at once; 0 for one a core
    int32_t width = 300;   // the window's starting values
    int32_t height = 400;
    int32_t method = 2;
    std::string output;    // empty: measure only
    std::string bmpOutput; // empty: none
    // Fitting a form.
    bool autoOrient = true;            // --no-auto-orient clears it
    FitMode fit = FitMode::kStretch;   // --fit
    std::optional<CropBox> crop;       // --crop, and its text as given
    std::string cropText;
    std::optional<KbRange> kb;         // --kb, and its text as given
    std::string kbText;
    std::optional<int> quality;        // --quality
    int dotsPerInch = 0;               // --dpi, or the preset's; 0: none
    bool quiet = false;
    bool help = false;
    bool version = false;
};

struct ParseResult {
    CliOptions options;
    // Nothing when the command line is sound; otherwise what is wrong with it.
    std::optional<Message> error;
};

// The names an input operand stands for: on Windows its wildcards
// expanded (cli/WildcardArguments.h), where no shell did it.
using OperandExpansion = std::vector<std::string> (*)(const std::string& operand);

// `expand`, when given, turns each input operand into the names it stands
// for; options' values are taken as typed.
ParseResult parseCommandLine(int argc, char** argv, OperandExpansion expand = nullptr);

// The text --help prints.
std::string usageText(Language language);

}  // namespace ombrel::cli
