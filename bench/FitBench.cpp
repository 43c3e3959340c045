// The fit job against the plain job, in one run: a 4000 x 3000 photo to a
// 1-inch form (295 x 413) as ombrel-cli does it (read the rows it needs, turn
// upright, cut, resample, JPEG bytes, write), once with the lasting
// settings and once fitted to 20-50 KB, also with the centred crop. Prints
// each job's time, the fit's time over the plain one's, and how many encodes
// the size search took.
//
// The photo is the first JPEG in OMBREL_PHOTOS (else /work/shared/photos)
// scaled to 4000 x 3000, or a drawn portrait when there is none.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "jpeg/JpegSizeFit.h"
#include "workflow/FormSize.h"
#include "resample/ImageResizer.h"
#include "workflow/ConvertPicture.h"
#include "workflow/JpegBytes.h"
#include "workflow/JpegOutput.h"
#include "workflow/ReadPicture.h"
#include "workflow/ShapePicture.h"
#include "workflow/ReadFile.h"

namespace ombrel {
namespace {

constexpr int32_t kWidth = 295, kHeight = 413;
const std::filesystem::path kWork = std::filesystem::temp_directory_path() / "ombrel-fit-bench";

std::string firstPhoto() {
    const char* folder = std::getenv("OMBREL_PHOTOS");
    std::error_code error;
    for (const std::string& dir : {std::string(folder ? folder : ""), std::string("/work/shared/photos")}) {
        if (dir.empty() || !std::filesystem::is_directory(dir, error)) continue;
        std::vector<std::string> photos;
        for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.path().extension() == ".jpg") photos.push_back(entry.path().string());
        std::sort(photos.begin(), photos.end());
        if (!photos.empty()) return photos.front();
    }
    return {};
}

void drawPortrait(CDib& picture) {
    picture.CreateBlank(4000, 3000, 24);
    const int64_t stride = CDib::RowBytes(4000, 24);
    for (int32_t y = 0; y < 3000; ++y)
        for (int32_t x = 0; x < 4000; ++x) {
            const double dx = (x - 2000) / 900.0, dy = (y - 1300) / 1100.0;
            const int light = dx * dx + dy * dy < 1 ? 210 : 70 + y / 30;
            for (int k = 0; k < 3; ++k)
                picture.GetPixels()[(2999 - y) * stride + 3 * x + k] =
                    uint8_t(light + 10 * std::sin(x * 0.05 + k) + (x * 7 + y * 13) % 9);
        }
}

// The 4000 x 3000 input, written once.
const std::string& inputPhoto() {
    static const std::string path = [] {
        std::filesystem::create_directories(kWork);
        CDib picture;
        const std::string photo = firstPhoto();
        if (!photo.empty()) {
            readPictureFile(picture, photo, readJpeg);
            CImageResizer().Resample(picture, 4000, 3000, kResampleBicubic);
        }
        if (!picture.IsValid() || picture.GetWidth() != 4000) drawPortrait(picture);
        const std::string out = (kWork / "photo-4000x3000.jpg").string();
        saveBytes(out, encodeJpeg(picture, fittingSettings(92, 0)).bytes);
        return out;
    }();
    return path;
}

// One job as the command line runs it; returns the JPEG step's outcome.
JpegBytes runJob(const PictureShape& shape, const JpegChoice& choice) {
    CDib picture;
    const PictureReader& reader = *readerForExtension("JPG");
    readPictureToConvert(picture, inputPhoto(), reader, kWidth, kHeight, kResampleBilinear, shape);
    shapePicture(picture, shape, kWidth, kHeight);
    convertToTargetSize(picture, kWidth, kHeight, kResampleBilinear);
    JpegBytes made = makeJpegBytes(picture, choice);
    saveBytes((kWork / "out.jpg").string(), made.bytes);
    return made;
}

void BM_Job(benchmark::State& state, FitMode fit, bool fitted) {
    PictureShape shape;
    shape.fit = fit;
    JpegChoice choice;
    if (fitted) choice.range = rangeOfKb(20, 50)->bytes;
    JpegBytes made;
    for (auto _ : state) made = runJob(shape, choice);
    state.counters["encodes"] = made.encodes;
    state.counters["quality"] = made.quality;
    state.counters["KB"] = double(made.bytes.size()) / 1000.0;
}

BENCHMARK_CAPTURE(BM_Job, plain, FitMode::kStretch, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Job, kb_20_50, FitMode::kStretch, true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Job, crop_plain, FitMode::kCrop, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Job, crop_kb_20_50, FitMode::kCrop, true)->Unit(benchmark::kMillisecond)->MinTime(2);

// Keeps each job's time and counters for the summary.
class Summary : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The job's name without the settings appended to it.
            const std::string name = run.benchmark_name().substr(0, run.benchmark_name().find("/min_time"));
            times[name] = run.GetAdjustedRealTime();
            const auto encodes = run.counters.find("encodes");
            if (encodes != run.counters.end()) encodeCounts[name] = encodes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times, encodeCounts;
};

}  // namespace
}  // namespace ombrel

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    ombrel::Summary summary;
    benchmark::RunSpecifiedBenchmarks(&summary);
    for (const char* shape : {"", "crop_"}) {
        const std::string plain = std::string("BM_Job/") + shape + "plain";
        const std::string fitted = std::string("BM_Job/") + shape + "kb_20_50";
        if (!summary.times.count(plain) || !summary.times.count(fitted)) continue;
        std::printf("fit job %s--kb 20-50: %.2f x the plain job (%.1f ms against %.1f ms), %g encodes\n",
                    *shape ? "--fit crop " : "", summary.times[fitted] / summary.times[plain],
                    summary.times[fitted], summary.times[plain], summary.encodeCounts[fitted]);
    }
    benchmark::Shutdown();
    return 0;
}
