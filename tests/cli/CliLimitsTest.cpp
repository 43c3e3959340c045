// ombrel-cli under the limits a system sets: memory that cannot be had and
// threads that cannot start end no run with a crash. A file fails with its
// one line; a batch goes on with the workers it has.

#include <gtest/gtest.h>

#ifndef _WIN32  // the limits are set with setrlimit, which Windows does not have
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "CliFixture.h"
#include "support/JpegFixtures.h"
#include "support/KindFiles.h"
#include "support/ReaderFixtures.h"
#include "support/StoredPictures.h"

// AddressSanitizer reserves terabytes of address space at start, so no
// limit on it lets a sanitised program run.
#if defined(__SANITIZE_ADDRESS__)
#define OMBREL_ADDRESS_SPACE_SANITISED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OMBREL_ADDRESS_SPACE_SANITISED 1
#endif
#endif

namespace ombrel {
namespace {

namespace fs = std::filesystem;

constexpr rlim_t kMiB = rlim_t{1} << 20;

// A picture's description of width x height, all else as it comes.
template <typename Picture>
Picture ofSize(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    return picture;
}

// The status of a run that had not ended after the guard's time.
constexpr int kHung = -1;

// Waits for the child; a run that has not ended in two minutes (a hang,
// which some of these cases would meet, where a run takes a second) is
// killed, and false returned. A guard, not a measure.
bool waitGuarded(pid_t child, int& status) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

class CliLimitsTest : public CliTest {
protected:
    void SetUp() override {
#ifdef OMBREL_ADDRESS_SPACE_SANITISED
        GTEST_SKIP() << "a sanitised program cannot start under a limit on its address space";
#endif
    }

    // The outcome's status is the exit status, or 128 + the signal that
    // ended the run.
    Outcome runLimited(const std::vector<std::string>& args, const std::vector<std::pair<int, rlim_t>>& limits) {
        const std::string outPath = dir.file("out.txt"), errPath = dir.file("err.txt");
        StartedStreams streams;
        streams.out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        streams.err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        streams.limits = limits;
        const pid_t child = startCli(dir.path().string(), args, streams, {"LANG=C.UTF-8"});
        ::close(streams.out);
        ::close(streams.err);
        int status = 0;
        const bool ended = waitGuarded(child, status);
        Outcome limited;
        limited.status = !ended ? kHung : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        limited.out = readText(outPath);
        limited.err = readText(errPath);
        return limited;
    }

    // The least address space, in steps of 4 MiB, in which the program
    // starts at all (its libraries mapped).
    rlim_t leastToStart() {
        for (rlim_t limit = 16 * kMiB; limit < 1024 * kMiB; limit += 4 * kMiB)
            if (runLimited({"--version"}, {{RLIMIT_AS, limit}}).status == 0) return limit;
        return 0;
    }
};

// From the least memory the program starts in to enough for the whole
// work, step by step: every run either converts, or fails with the file's
// one line and exit status 1. A --kb range makes and pads its file in
// memory; the plain conversion has its picture and its JPEG.
TEST_F(CliLimitsTest, UnderAnyMemoryLimitAFileFailsWithOneLine) {
    bmp("photo.bmp", 1500, 1000);
    const rlim_t least = leastToStart();
    ASSERT_GT(least, 0u);
    const std::vector<std::vector<std::string>> cases = {
        {"--size", "1500x1000", "--kb", "6000-8000", "-o", "out.jpg", "photo.bmp"},
        {"--size", "3000x2000", "-o", "out.jpg", "photo.bmp"},
    };
    // Said with the size memory could not be had for: the picture read, or
    // the size it is converted to.
    const std::regex tooLargeForMemory(
        "ombrel-cli: photo.bmp: too large for the memory available \\((1500 \u00d7 1000|3000 \u00d7 2000) "
        "pixels\\)\n");
    for (const auto& args : cases) {
        int converted = 0, refused = 0;
        for (rlim_t limit = least; limit < least + 200 * kMiB; limit += 4 * kMiB) {
            const Outcome limited = runLimited(args, {{RLIMIT_AS, limit}});
            const std::string shown = args[3] + " at " + std::to_string(limit / kMiB) + " MiB";
            if (limited.status == 0) {
                ++converted;
                EXPECT_TRUE(std::regex_match(limited.out, std::regex("[0-9]+ kb\n|[0-9,]+ bytes( \\([0-9.]+ KiB\\)|, padded from [0-9,]+), quality [0-9]+\n"))) << shown << limited.out;
            } else {
                ++refused;
                EXPECT_EQ(limited.status, 1) << shown << ": " << limited.err;
                EXPECT_TRUE(std::regex_match(limited.err, tooLargeForMemory)) << shown << ": " << limited.err;
            }
            EXPECT_FALSE(holdsATemporaryFile(dir.path())) << shown;
        }
        // The steps went from too little to enough.
        EXPECT_GT(refused, 0) << args[3];
        EXPECT_GT(converted, 0) << args[3];
    }
}

// A reader whose memory cannot be had says so with the size of the picture
// it was for, as a BMP's does, whichever allocation failed: the reader's own
// or its library's. Each file is small and claims a picture whose decoding
// needs more than the memory left beside the program.
TEST_F(CliLimitsTest, AReadersMemoryFailureNamesThePicturesSize) {
    const rlim_t least = leastToStart();
    ASSERT_GT(least, 0u);
    const struct {
        const char* name;
        int width, height;
        std::function<std::vector<uint8_t>(int width, int height)> make;
    } kinds[] = {
        // libjpeg's coefficients of every scan, held whole.
        {"progressive.jpg", 4000, 4000,
         [](int width, int height) {
             auto black = ofSize<test::JpegFixture>(width, height);
             black.progressive = true;
             black.samples.assign(size_t(width) * height * 3, 0);
             return black.encode();
         }},
#if OMBREL_WITH_PNG
        // Its passes decoded whole before any row is complete.
        {"interlaced.png", 4000, 4000,
         [](int width, int height) {
             auto black = ofSize<test::PngPicture>(width, height);
             black.colorType = 2;  // PNG_COLOR_TYPE_RGB
             black.interlaced = true;
             black.samples.assign(size_t(width) * height * 3, 0);
             return test::encodePng(black);
         }},
#endif
#if OMBREL_WITH_WEBP
        // Its record fits; the rows with alpha it is decoded into beside it
        // do not.
        {"alpha.webp", 2500, 2500,
         [](int width, int height) {
             test::RgbaImage half{width, height, std::vector<uint8_t>(size_t(width) * height * 4, 0)};
             for (size_t i = 3; i < half.rgba.size(); i += 4) half.rgba[i] = 128;
             return test::encodeWebp(half, /*lossless=*/false, /*keepAlpha=*/true);
         }},
#endif
#if OMBREL_WITH_HEIF
        // libde265's planes and libheif's conversion of them: libde265's
        // allocations failed as damage, or threw through libheif.
        {"black.heic", 4000, 4000, [](int, int) { return test::storedPicture("black-4000x4000.heic"); }},
#endif
#if OMBREL_WITH_TIFF
        // One strip of the whole page, decoded at once.
        {"one-strip.tif", 4000, 4000,
         [](int width, int height) {
             auto black = ofSize<test::TiffPage>(width, height);
             black.rowsPerStrip = height;
             black.compression = 8;  // COMPRESSION_ADOBE_DEFLATE
             black.packedRows.assign(size_t(width) * height * 3, 0);
             return test::encodeTiff(black);
         }},
#endif
    };
    for (const auto& kind : kinds) {
        const std::vector<uint8_t> file = kind.make(kind.width, kind.height);
        ASSERT_FALSE(file.empty()) << kind.name;
        ASSERT_LT(file.size(), size_t{1} << 20) << kind.name;
        dir.write(kind.name, file);
        const Outcome limited =
            runLimited({"--size", "300x400", "-o", "out.jpg", kind.name}, {{RLIMIT_AS, least + 32 * kMiB}});
        EXPECT_EQ(limited.status, 1) << kind.name;
        EXPECT_EQ(limited.err, std::string("ombrel-cli: ") + kind.name + ": too large for the memory available (" +
                                   std::to_string(kind.width) + " \u00d7 " + std::to_string(kind.height) + " pixels)\n");
        EXPECT_FALSE(holdsATemporaryFile(dir.path())) << kind.name;
    }
}

// From the least memory in which a small file of a kind converts (its
// library loaded) to enough for a large one, step by step: every run of
// the large one ends, converted or refused with the memory line for its
// size (or the size it is converted to, where that failed), wherever
// memory ran out: in the reader, or in its library, which said it as
// damage (libpng, libwebp's alpha plane, libtiff, libde265), or threw
// through libheif. The steps are finer than the library's allocation.
TEST_F(CliLimitsTest, UnderAnyMemoryLimitALibrarysMemoryFailureIsToldAsOne) {
    const struct {
        const char* name;
        int width, height;
        rlim_t step;
        std::vector<uint8_t> small, large;
    } kinds[] = {
#if OMBREL_WITH_PNG
        // libpng's two rows of 2 MiB, had before the reader's.
        {"wide.png", 1 << 18, 4, kMiB / 4, test::encodePng(test::samplePng(40, 30, 2, 8)),
         [] {
             auto black = ofSize<test::PngPicture>(1 << 18, 4);
             black.colorType = 6;  // PNG_COLOR_TYPE_RGB_ALPHA
             black.bitDepth = 16;
             black.samples.assign(size_t{1 << 18} * 4 * 4, 0);
             return test::encodePng(black);
         }()},
#endif
#if OMBREL_WITH_WEBP
        // libwebp's alpha plane, after the record and the rows of ours.
        {"alpha.webp", 2500, 2500, 2 * kMiB, test::encodeWebp(test::gradientImage(40, 30, true), false, true),
         [] {
             test::RgbaImage half{2500, 2500, std::vector<uint8_t>(size_t{2500} * 2500 * 4, 0)};
             for (size_t i = 3; i < half.rgba.size(); i += 4) half.rgba[i] = 128;
             return test::encodeWebp(half, /*lossless=*/false, /*keepAlpha=*/true);
         }()},
#endif
#if OMBREL_WITH_TIFF
        // libtiff's strip of the whole page.
        {"one-strip.tif", 4000, 4000, 2 * kMiB,
         [] {
             auto small = ofSize<test::TiffPage>(40, 30);
             small.packedRows.assign(size_t{40} * 30 * 3, 0);
             return test::encodeTiff(small);
         }(),
         [] {
             auto black = ofSize<test::TiffPage>(4000, 4000);
             black.rowsPerStrip = 4000;
             black.compression = 8;  // COMPRESSION_ADOBE_DEFLATE
             black.packedRows.assign(size_t{4000} * 4000 * 3, 0);
             return test::encodeTiff(black);
         }()},
#endif
#if OMBREL_WITH_HEIF
        {"black.heic", 4000, 4000, 2 * kMiB, test::storedGradientHeic(48, 36), test::storedPicture("black-4000x4000.heic")},
#endif
    };
    for (const auto& kind : kinds) {
        const std::string small = std::string("small-") + kind.name;
        dir.write(small, kind.small);
        dir.write(kind.name, kind.large);
        const std::vector<std::string> args = {"--size", "1x1", "-o", "out.jpg"};
        auto run = [&](const std::string& name, rlim_t limit) {
            std::vector<std::string> withName = args;
            withName.push_back(name);
            return runLimited(withName, {{RLIMIT_AS, limit}});
        };
        rlim_t least = 4 * kMiB;
        while (least < 1024 * kMiB && run(small, least).status != 0) least += kMiB / 4;
        ASSERT_LT(least, 1024 * kMiB) << kind.name;
        const std::regex tooLargeForMemory(std::string("ombrel-cli: ") + kind.name +
                                           ": too large for the memory available \\((" + std::to_string(kind.width) +
                                           " \u00d7 " + std::to_string(kind.height) + "|1 \u00d7 1) pixels\\)\n");
        int refused = 0;
        bool converted = false;
        for (rlim_t limit = least; !converted && limit < least + 400 * kMiB; limit += kind.step) {
            const Outcome limited = run(kind.name, limit);
            const std::string shown = std::string(kind.name) + " at " + std::to_string(limit / 1024) + " KiB";
            converted = limited.status == 0;
            if (converted) continue;
            ++refused;
            EXPECT_EQ(limited.status, 1) << shown;
            EXPECT_TRUE(std::regex_match(limited.err, tooLargeForMemory)) << shown << ": " << limited.err;
        }
        EXPECT_GT(refused, 0) << kind.name;
        EXPECT_TRUE(converted) << kind.name;
    }
}

#ifdef OMBREL_CODECS_LOADED
// Below the memory in which a kind's library can be loaded (on its first
// file), a file of the kind is refused with the memory line, never as a
// kind whose library is not installed: from the least memory the program
// starts in, step by step, until a small file of the kind converts. The
// loader's refused mapping names no cause: a mapping larger than the
// library needs, refused too, tells memory (libraries/CodecLibrary.cpp).
// Past the library the line names the size read, or the size converted
// to, where that is what memory failed for.
TEST_F(CliLimitsTest, ALibraryWithoutTheMemoryToLoadIsToldAsAMemoryFailure) {
    rlim_t least = leastToStart() - 4 * kMiB;
    while (runLimited({"--version"}, {{RLIMIT_AS, least}}).status != 0) least += kMiB / 4;
    for (const test::KindFile& file : test::newKindFiles(40, 30)) {
        const std::string name = std::string("small.") + file.extension;
        dir.write(name, file.bytes);
        const std::regex tooLargeForMemory(
            "ombrel-cli: " + name + ": too large for the memory available( \\((40 \u00d7 30|20 \u00d7 15) pixels\\))?\n");
        int refused = 0;
        bool converted = false;
        for (rlim_t limit = least; !converted && limit < least + 200 * kMiB; limit += kMiB / 2) {
            const Outcome limited = runLimited({"--size", "20x15", "-o", "out.jpg", name}, {{RLIMIT_AS, limit}});
            const std::string shown = name + " at " + std::to_string(limit / 1024) + " KiB";
            converted = limited.status == 0;
            if (converted) continue;
            ++refused;
            EXPECT_EQ(limited.status, 1) << shown;
            EXPECT_TRUE(std::regex_match(limited.err, tooLargeForMemory)) << shown << ": " << limited.err;
        }
        EXPECT_TRUE(converted) << name;
        // libheif with its decoders and encoders spans 28 MB; the other
        // libraries may fit in what the start leaves unused.
        if (file.kindName == std::string("HEIF")) {
            EXPECT_GT(refused, 0) << name;
        }
    }
}
#endif

#if OMBREL_WITH_HEIF
// libheif's own HEVC decoder starts a libde265 thread for every picture,
// and waited for ever where it could not start: a HEIF read starts none.
TEST_F(CliLimitsTest, AHeifReadNeedsNoThread) {
    dir.write("photo.heic", test::storedGradientHeic(48, 36));
    // Each thread's stack is 8 GiB of the 1.5 GiB the program may have.
    const Outcome limited = runLimited({"--size", "30x40", "-o", "out.jpg", "photo.heic"},
                                       {{RLIMIT_STACK, 8192 * kMiB}, {RLIMIT_AS, 1536 * kMiB}});
    EXPECT_EQ(limited.status, 0) << limited.err;
    EXPECT_EQ(limited.out, "1 kb\n");
}
#endif


// Each thread takes its stack's size of address space: with a large stack
// and a limit on the space, only some of the workers asked for can start,
// or none. The batch says so and converts every file all the same.
TEST_F(CliLimitsTest, ABatchGoesOnWithTheWorkersThatCouldStart) {
    fs::create_directory(dir.path() / "in");
    for (int i = 0; i < 8; ++i) bmp("in/p" + std::to_string(i) + ".bmp", 30, 20);
    const struct {
        rlim_t stack;
        const char* started;  // how many workers the notice may name
    } cases[] = {
        {256 * kMiB, "[1-7]"},
        {8192 * kMiB, "1"},  // no thread: the batch runs in the program's own
    };
    for (const auto& c : cases) {
        fs::remove_all(dir.path() / "out");
        const Outcome limited = runLimited({"-j", "8", "-d", "out", "in"}, {{RLIMIT_STACK, c.stack}, {RLIMIT_AS, 1536 * kMiB}});
        const std::string shown = std::to_string(c.stack / kMiB) + " MiB stacks";
        EXPECT_EQ(limited.status, 0) << shown << ": " << limited.err;
        EXPECT_TRUE(std::regex_match(limited.err, std::regex(std::string("ombrel-cli: only ") + c.started +
                                                         " of 8 workers could be started \\(Resource temporarily "
                                                         "unavailable\\); the batch goes on with [1-7]\n")))
            << shown << ": " << limited.err;
        EXPECT_EQ(limited.out.rfind("8 of 8 files converted into out, 0 failed", 0), 0u) << shown << ": " << limited.out;
        EXPECT_EQ(test::filesIn(dir.path() / "out").size(), 8u) << shown;
    }
}

// Standard input held in memory before its copy is written: memory that
// cannot be had for it is told like any file's.
TEST_F(CliLimitsTest, StandardInputBeyondTheMemoryLimitIsToldInOneLine) {
    const std::string big = dir.write("big.bin", std::vector<uint8_t>(size_t{96} << 20, 'Z'));
    const rlim_t least = leastToStart();
    ASSERT_GT(least, 0u);
    const int in = ::open(big.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(in, 0);
    const std::string errPath = dir.file("err.txt");
    StartedStreams streams;
    streams.in = in;
    streams.err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    streams.limits = {{RLIMIT_AS, least + 64 * kMiB}};
    const pid_t child = startCli(dir.path().string(), {"-"}, streams, {"LANG=C.UTF-8", "TMPDIR=" + dir.file("tmp")});
    ::close(in);
    ::close(streams.err);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(readText(errPath), "ombrel-cli: standard input: too large for the memory available\n");
}

}  // namespace
}  // namespace ombrel
#endif
