// Each kept input runs through its job once more; the job's own checks and
// the sanitizers of the sanitizer build decide, so a failure is an abort or a
// sanitizer report naming the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "FuzzCases.h"
#include "support/MessageRecorder.h"
#include "support/TempDir.h"

namespace ombrel::fuzz {
namespace {

namespace fs = std::filesystem;

using Case = void (*)(const uint8_t*, size_t);

struct Job {
    const char* folder;
    Case run;
};

const Job kJobs[] = {
    {"bmp", readBmpCase},
    {"jpeg", readJpegCase},
    {"dialog", dialogCase},
    {"png", readPngCase},
    {"webp", readWebpCase},
    {"heif", readHeifCase},
    {"tiff", readTiffCase},
};

struct Regression {
    Case run;
    std::string path;
    std::string name;  // job and file, usable as a test name
};

std::string testNameFor(const std::string& job, const std::string& file) {
    std::string name = job + "_" + file;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

std::vector<Regression> keptInputs() {
    std::vector<Regression> all;
    for (const Job& job : kJobs) {
        const fs::path folder = fs::path(OMBREL_FUZZ_REGRESSIONS) / job.folder;
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            all.push_back({job.run, file.string(), testNameFor(job.folder, file.filename().string())});
    }
    return all;
}

class FuzzRegression : public ::testing::TestWithParam<Regression> {};

TEST_P(FuzzRegression, RunsThroughItsJob) {
    test::MessageRecorder quiet;
    const std::vector<uint8_t> bytes = test::readFileBytes(GetParam().path);
    GetParam().run(bytes.data(), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzRegression, ::testing::ValuesIn(keptInputs()),
                         [](const ::testing::TestParamInfo<Regression>& info) { return info.param.name; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegression);

}  // namespace
}  // namespace ombrel::fuzz
