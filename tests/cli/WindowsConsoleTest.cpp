// ombrel-cli on a Windows console and on a pipe: Chinese lines shown as
// written (the console takes them as UTF-16, a pipe as UTF-8 bytes), the
// batch's progress line erased without a trace, and a photo dropped on the
// program from Explorer answered by a box, not by a window that closes
// unread. The console is one of the test's own, read back cell by cell.

#ifdef _WIN32

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "cli/ConsoleOutput.h"
#include "support/TempDir.h"
#include "support/WindowsCommand.h"
#include "text/Utf16.h"

namespace ombrel {
namespace {

// The console tests run in a process of their own, started with a console
// of its own: under Wine a test program that took a console and let it go
// would leave the programs of its later tests without one, each then given
// a console of its own that holds their output files open.
constexpr const wchar_t* kOwnConsoleVariable = L"OMBREL_TEST_OWN_CONSOLE";

bool inOwnConsole() { return GetEnvironmentVariableW(kOwnConsoleVariable, nullptr, 0) > 0; }

// Runs the current test again in such a process; its report goes to a file,
// shown when it fails.
void runInOwnConsole(const test::TempDir& dir) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const std::string reportPath = dir.file("report.txt");
    const HANDLE report = CreateFileW(std::filesystem::u8path(reportPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                      &inherited, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(report, INVALID_HANDLE_VALUE);
    test::StandardHandles handles{nullptr, report, report};
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    void* const process = test::startWindowsCommand(utf8FromUtf16(self), {filter}, "OMBREL_TEST_OWN_CONSOLE=1",
                                                    dir.path().u8string(), &handles, CREATE_NEW_CONSOLE);
    CloseHandle(report);
    const int status = test::waitForExit(process);
    const std::vector<uint8_t> bytes = test::readFileBytes(reportPath);
    const std::string shown(bytes.begin(), bytes.end());
    EXPECT_EQ(status, 0) << shown;
    // The test ran there (a filter that matches nothing passes too).
    EXPECT_NE(shown.find(std::string("[       OK ] ") + test->test_suite_name() + "." + test->name()), std::string::npos)
        << shown;
}

// The console of the test's own process, read back cell by cell.
class TestConsole {
public:
    TestConsole() {
        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        output_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              OPEN_EXISTING, 0, nullptr);
        input_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
    }
    ~TestConsole() {
        for (HANDLE h : {output_, input_})
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }

    // Wine gives a working console only on a display (make windows-test
    // runs the suite on Xvfb); without one the console takes nothing.
    bool ready() const {
        DWORD mode = 0;
        return input_ != INVALID_HANDLE_VALUE && GetConsoleMode(output_, &mode) != 0;
    }
    HANDLE output() const { return output_; }

    // Every cell blank, the cursor at the top left.
    void clear() {
        CONSOLE_SCREEN_BUFFER_INFO screen{};
        GetConsoleScreenBufferInfo(output_, &screen);
        DWORD written = 0;
        FillConsoleOutputCharacterW(output_, L' ', DWORD(screen.dwSize.X) * screen.dwSize.Y, {0, 0}, &written);
        SetConsoleCursorPosition(output_, {0, 0});
    }

    // The rows down to the cursor's, each without its trailing blanks, in
    // UTF-8, a character that takes two cells once.
    std::string text() const {
        CONSOLE_SCREEN_BUFFER_INFO screen{};
        GetConsoleScreenBufferInfo(output_, &screen);
        std::string text;
        for (SHORT row = 0; row <= screen.dwCursorPosition.Y; ++row) {
            std::wstring cells(size_t(screen.dwSize.X), L' ');
            DWORD read = 0;
            ReadConsoleOutputCharacterW(output_, cells.data(), DWORD(cells.size()), {0, row}, &read);
            cells.resize(read);
            std::wstring line;
            for (wchar_t c : cells)
                if (!(c >= 0x2E80 && !line.empty() && line.back() == c)) line += c;
            line.erase(line.find_last_not_of(L' ') + 1);
            text += utf8FromUtf16(line) + "\n";
        }
        return text;
    }

    // Runs the program with all three streams on this console.
    int run(const std::vector<std::string>& args, const std::string& locale, const std::string& folder) {
        test::StandardHandles handles{input_, output_, output_};
        return test::waitForExit(test::startWindowsCommand(OMBREL_CLI_PATH, args, locale, folder, &handles, 0));
    }

private:
    HANDLE output_ = INVALID_HANDLE_VALUE;
    HANDLE input_ = INVALID_HANDLE_VALUE;
};

class WindowsConsoleTest : public CliTest {};

TEST_F(WindowsConsoleTest, TextWrittenToAConsoleIsShownAsWritten) {
    if (!inOwnConsole()) return runInOwnConsole(dir);
    TestConsole console;
    ASSERT_TRUE(console.ready()) << "no console to write to: is there a display?";
    console.clear();
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(console.output()), 0);
    ASSERT_GE(descriptor, 0);
    std::FILE* stream = _fdopen(descriptor, "wb");
    ASSERT_NE(stream, nullptr);
    const std::string line = "ombrel-cli: 照片.jpg: 数据已损坏或不完整 (\xF0\x9F\x93\xB7)\n";
    EXPECT_TRUE(cli::isTerminal(stream));
    EXPECT_TRUE(cli::writeText(stream, line));
    EXPECT_EQ(console.text(), line + "\n");
    std::fclose(stream);  // closes the console's handle, which the test console closes again: a new one
}

TEST_F(WindowsConsoleTest, TheProgramsChineseLinesAreShownOnAConsole) {
    if (!inOwnConsole()) return runInOwnConsole(dir);
    TestConsole console;
    ASSERT_TRUE(console.ready()) << "no console to write to: is there a display?";
    dir.write("照片.bmp", std::vector<uint8_t>(300, 'Z'));
    bmp("photo.bmp", 30, 40);
    console.clear();
    EXPECT_EQ(console.run({"-o", "out.jpg", "照片.bmp"}, "LANG=zh_CN.UTF-8", dir.path().u8string()), 1);
    EXPECT_EQ(console.text(), "ombrel-cli: 照片.bmp: 不是 BMP 文件\n\n");
    // The size line, as it goes to a file.
    locale = "LANG=zh_CN.UTF-8";
    const Outcome toFile = run({"--kb", "1-2", "--size", "30×40", "photo.bmp"});
    ASSERT_EQ(toFile.status, 0);
    console.clear();
    EXPECT_EQ(console.run({"--kb", "1-2", "--size", "30×40", "photo.bmp"}, locale, dir.path().u8string()), 0);
    EXPECT_EQ(console.text(), toFile.out + "\n");
}

TEST_F(WindowsConsoleTest, TheProgramsChineseLinesGoToAPipeAsUtf8) {
    dir.write("照片.bmp", std::vector<uint8_t>(300, 'Z'));
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    ASSERT_TRUE(CreatePipe(&read, &write, &inherited, 0));
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    test::StandardHandles handles{nullptr, write, write};
    void* const process =
        test::startWindowsCommand(OMBREL_CLI_PATH, {"照片.bmp"}, "LANG=zh_CN.UTF-8", dir.path().u8string(), &handles, 0);
    CloseHandle(write);
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(read);
    EXPECT_EQ(test::waitForExit(process), 1);
    EXPECT_EQ(bytes, "ombrel-cli: 照片.bmp: 不是 BMP 文件\n");
}

TEST_F(WindowsConsoleTest, TheProgressLineIsErasedWithoutATrace) {
    if (!inOwnConsole()) return runInOwnConsole(dir);
    TestConsole console;
    ASSERT_TRUE(console.ready()) << "no console to write to: is there a display?";
    std::filesystem::create_directory(dir.file("in"));
    for (int i = 0; i < 6; ++i) bmp("in/p" + std::to_string(i) + ".bmp", 300, 200);
    console.clear();
    EXPECT_EQ(console.run({"-j", "1", "-d", "out", "in"}, "LANG=zh_CN.UTF-8", dir.path().u8string()), 0);
    const std::string text = console.text();
    EXPECT_EQ(text.find("[K"), std::string::npos) << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
    EXPECT_EQ(text.rfind("6 个文件中 6 个已转换到 out", 0), 0u) << text;
}

// The top-level window of the process, once it has one, within seconds.
HWND windowOfProcess(DWORD process) {
    struct Search {
        DWORD process;
        HWND found;
    } search{process, nullptr};
    for (int i = 0; i < 100 && !search.found; ++i) {
        EnumWindows(
            [](HWND window, LPARAM data) {
                auto* s = reinterpret_cast<Search*>(data);
                DWORD owner = 0;
                GetWindowThreadProcessId(window, &owner);
                if (owner != s->process || !IsWindowVisible(window)) return TRUE;
                s->found = window;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(100);
    }
    return search.found;
}

// A photo dropped on ombrel-cli.exe: Explorer starts it with a console of
// its own and the photo's path alone.
TEST_F(WindowsConsoleTest, APhotoDroppedOnTheProgramIsAnsweredByABox) {
    if (!inOwnConsole()) return runInOwnConsole(dir);
    const std::string photo = bmp("photo.bmp", 30, 40);
    void* const process = test::startWindowsCommand(OMBREL_CLI_PATH, {test::nativeSeparators(photo)}, "LANG=zh_CN.UTF-8",
                                                    dir.path().u8string(), nullptr, CREATE_NEW_CONSOLE);
    ASSERT_NE(process, nullptr);
    const HWND box = windowOfProcess(GetProcessId(static_cast<HANDLE>(process)));
    ASSERT_NE(box, nullptr) << "no box";
    wchar_t text[1024] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 1024);  // the box's text
    const std::string shown = utf8FromUtf16(text);
    EXPECT_NE(shown.find("ombrel-cli 是命令行程序"), std::string::npos) << shown;
    EXPECT_NE(shown.find("ombrel.exe"), std::string::npos) << shown;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(test::waitForExit(process), 2);
    // Nothing written: the photo alone.
    const auto entries = std::filesystem::directory_iterator(dir.path());
    EXPECT_EQ(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)), 1);

    // The same command at a prompt, sharing its console: the photo measured.
    TestConsole console;
    ASSERT_TRUE(console.ready()) << "no console to write to: is there a display?";
    console.clear();
    locale = "LANG=zh_CN.UTF-8";
    const Outcome toFile = run({photo});
    console.clear();
    EXPECT_EQ(console.run({photo}, locale, dir.path().u8string()), 0);
    EXPECT_EQ(console.text(), toFile.out + "\n");
}

}  // namespace
}  // namespace ombrel

#endif
