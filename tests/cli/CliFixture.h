#pragma once
// Runs ombrel-cli as a user would, in a folder of its own, with a chosen
// locale, and hands back its exit status and what it printed.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "image/Dib.h"
#include "resample/ImageResizer.h"
#include "support/PictureFiles.h"
#include "support/TempDir.h"
#include "support/WindowsCommand.h"
#include "ui/CompressDlg.h"
#include "workflow/JpegOutput.h"

namespace ombrel {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

#ifndef _WIN32
inline std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Where a started command's standard streams go: a descriptor of the
// caller's, or -1 for /dev/null; and the limits it runs under
// (setrlimit's resource and value).
struct StartedStreams {
    int in = -1;
    int out = -1;
    int err = -1;
    std::vector<std::pair<int, rlim_t>> limits;
};

// Starts ombrel-cli in the folder without waiting for it, with
// `environment` ("NAME=value") added to the caller's and SIGPIPE at its
// default, as a shell leaves it.
inline pid_t startCli(const std::string& folder, const std::vector<std::string>& args, StartedStreams streams = {},
                      const std::vector<std::string>& environment = {}) {
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(OMBREL_CLI_PATH)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(streams.in >= 0 ? streams.in : null, 0);
        ::dup2(streams.out >= 0 ? streams.out : null, 1);
        ::dup2(streams.err >= 0 ? streams.err : null, 2);
        for (const std::string& e : environment) ::putenv(const_cast<char*>(e.c_str()));
        for (const auto& [resource, value] : streams.limits) {
            const rlimit limit{value, value};
            if (::setrlimit(resource, &limit) != 0) ::_exit(126);
        }
        std::signal(SIGPIPE, SIG_DFL);
        if (::chdir(folder.c_str()) == 0) ::execv(OMBREL_CLI_PATH, argv.data());
        ::_exit(127);
    }
    return child;
}

// Whether the folder holds a temporary file of a safe replace.
inline bool holdsATemporaryFile(const std::filesystem::path& folder) {
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(".ombrel-", 0) == 0) return true;
    return false;
}
#endif

inline std::string readText(const std::string& path) {
    const std::vector<uint8_t> bytes = test::readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

class CliTest : public ::testing::Test {
protected:
    // `as` is put before the command (e.g. to run it as another user). The
    // command runs with the locale settings `locale` and no others.
    Outcome run(const std::vector<std::string>& args, const std::string& as = "") {
        Outcome outcome;
#ifdef _WIN32
        (void)as;  // the tests that run as another user are POSIX ones
        outcome.status = test::runWindowsCommand(OMBREL_CLI_PATH, args, locale, dir.path().u8string(), standardInput,
                                                 dir.file("stdout.txt"), dir.file("stderr.txt"));
#else
        std::string command = as + "env -u LC_ALL -u LC_MESSAGES -u LANG " + locale + " " + quoted(OMBREL_CLI_PATH);
        for (const std::string& arg : args) command += " " + quoted(arg);
        if (!standardInput.empty()) command += " <" + ombrel::quoted(standardInput);
        command = "cd " + quoted(dir.path().string()) + " && " + command + " >" +
                  quoted(dir.file("stdout.txt")) + " 2>" + quoted(dir.file("stderr.txt"));
        const int raw = std::system(command.c_str());
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
        outcome.out = readText(dir.file("stdout.txt"));
        outcome.err = readText(dir.file("stderr.txt"));
        std::filesystem::remove(dir.file("stdout.txt"));
        std::filesystem::remove(dir.file("stderr.txt"));
        return outcome;
    }

    std::string bmp(const std::string& name, int32_t width, int32_t height, uint8_t bits = 24) {
        return test::writeBmpPicture(dir, name, width, height, bits);
    }
    std::string jpeg(const std::string& name, int32_t width, int32_t height) {
        return test::writeJpegPicture(dir, name, width, height);
    }

    // The picture the window would have after Convert.
    static void convertLikeTheWindow(CDib& picture, int32_t width, int32_t height, int method = 2) {
        CImageResizer resizer;
        resizer.Resample(picture, width, height, method);
    }

    static std::string sizeTextOfFile(const std::string& path) {
        return CCompressDlg::FormatSizeText(int64_t(std::filesystem::file_size(path)));
    }

    std::string sizeTextOfJpeg(CDib& picture) {
        const std::string path = dir.file("expected-measure.jpg");
        if (!saveJpeg(picture, path).ok()) return "not saved";
        std::string text = sizeTextOfFile(path);
        std::filesystem::remove(path);
        return text;
    }

    test::TempDir dir;
    std::string locale = "LANG=en_US.UTF-8";
    // A file the command reads as its standard input, when not empty.
    std::string standardInput;
};

}  // namespace ombrel
