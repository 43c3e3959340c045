// A name that was free when a batch was planned is taken without replacing
// whatever took it meanwhile. Where the file system refuses renameat2's
// flag, a hard link stands in, and where it has no hard links either, a look
// at the name just before the rename. The file systems here take the flag,
// so this program puts its own renameat2 and link in front of the C
// library's (the core library is linked into it statically, so its calls
// come here) and makes them refuse as such file systems do.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "files/NativeFiles.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace {

int refuseRenameFlags = 0;  // an errno for renameat2 with flags, 0: the real call
int refuseLinks = 0;        // an errno for link, 0: the real call

}  // namespace

extern "C" int renameat2(int oldFolder, const char* oldName, int newFolder, const char* newName,
                         unsigned int flags) noexcept {
    if (flags != 0 && refuseRenameFlags != 0) {
        errno = refuseRenameFlags;
        return -1;
    }
    using Renameat2 = int (*)(int, const char*, int, const char*, unsigned int);
    static const Renameat2 real = reinterpret_cast<Renameat2>(::dlsym(RTLD_NEXT, "renameat2"));
    return real(oldFolder, oldName, newFolder, newName, flags);
}

extern "C" int link(const char* existing, const char* added) noexcept {
    if (refuseLinks != 0) {
        errno = refuseLinks;
        return -1;
    }
    using Link = int (*)(const char*, const char*);
    static const Link real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
    return real(existing, added);
}

namespace ombrel {
namespace {

struct Refusals {
    const char* fileSystem;
    int renameFlags;
    int links;
};

void PrintTo(const Refusals& refusals, std::ostream* out) { *out << refusals.fileSystem; }

class KeepExistingFallback : public ::testing::TestWithParam<Refusals> {
protected:
    void SetUp() override {
        refuseRenameFlags = GetParam().renameFlags;
        refuseLinks = GetParam().links;
    }
    void TearDown() override { refuseRenameFlags = refuseLinks = 0; }

    test::TempDir dir;
};

TEST_P(KeepExistingFallback, AFreeNameIsTakenInOneStepAndTheScratchNameIsGone) {
    const std::string scratch = dir.write("photo.jpg.new", {'n', 'e', 'w'});
    const std::string target = dir.file("photo.jpg");

    ASSERT_TRUE(native::putInPlace(scratch, target, false, PlaceMode::kKeepExisting)) << std::strerror(errno);

    EXPECT_EQ(test::readFileBytes(target), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"photo.jpg"}));
}

TEST_P(KeepExistingFallback, AFileThatTookTheNameIsKeptAndTheCallSaysSo) {
    const std::string scratch = dir.write("photo.jpg.new", {'n', 'e', 'w'});
    const std::string target = dir.write("photo.jpg", {'t', 'h', 'e', 'i', 'r', 's'});

    errno = 0;
    EXPECT_FALSE(native::putInPlace(scratch, target, false, PlaceMode::kKeepExisting));
    EXPECT_EQ(errno, EEXIST);

    EXPECT_EQ(test::readFileBytes(target), (std::vector<uint8_t>{'t', 'h', 'e', 'i', 'r', 's'}));
    // The scratch file is the caller's to remove, with its own message.
    EXPECT_EQ(test::readFileBytes(scratch), (std::vector<uint8_t>{'n', 'e', 'w'}));
}

TEST_P(KeepExistingFallback, ALinkAtTheNameCountsAsTakenEvenWhenItLeadsNowhere) {
    const std::string scratch = dir.write("photo.jpg.new", {'n', 'e', 'w'});
    const std::string target = dir.file("photo.jpg");
    ASSERT_EQ(::symlink("gone.jpg", target.c_str()), 0);

    errno = 0;
    EXPECT_FALSE(native::putInPlace(scratch, target, false, PlaceMode::kKeepExisting));
    EXPECT_EQ(errno, EEXIST);

    char linked[64] = {};
    ASSERT_GT(::readlink(target.c_str(), linked, sizeof linked - 1), 0);
    EXPECT_STREQ(linked, "gone.jpg");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gone.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    FileSystems, KeepExistingFallback,
    ::testing::Values(Refusals{"TakesTheFlag", 0, 0},
                      Refusals{"RefusesTheFlag", EINVAL, 0},
                      Refusals{"KernelWithoutTheCall", ENOSYS, 0},
                      Refusals{"NoFlagNoHardLinks", EINVAL, EPERM},
                      Refusals{"NoFlagLinksNotSupported", EINVAL, EOPNOTSUPP}),
    [](const ::testing::TestParamInfo<Refusals>& info) { return std::string(info.param.fileSystem); });

// A link refused for any other reason (the folder unwritable, no space) is a
// failure of the write, told as the system told it, never a rename that
// might replace.
TEST(KeepExistingFallbackErrors, ALinkRefusedForAnotherReasonIsThatFailure) {
    test::TempDir dir;
    const std::string scratch = dir.write("photo.jpg.new", {'n', 'e', 'w'});
    const std::string target = dir.file("photo.jpg");
    refuseRenameFlags = EINVAL;
    refuseLinks = ENOSPC;

    errno = 0;
    const bool placed = native::putInPlace(scratch, target, false, PlaceMode::kKeepExisting);
    const int error = errno;
    refuseRenameFlags = refuseLinks = 0;

    EXPECT_FALSE(placed);
    EXPECT_EQ(error, ENOSPC);
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"photo.jpg.new"}));
}

}  // namespace
}  // namespace ombrel
