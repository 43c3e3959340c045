// The safe replace syncs the new file before the rename and its folder
// after it, so that a saved file survives a power cut. This test program
// puts its own fsync in front of the C library's (the core library is linked
// into it statically, so its calls come here): it records each call and can
// make one fail.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "files/FolderSyncsDeferred.h"
#include "files/GroupCommit.h"
#include "files/SafeFileReplace.h"
#include "support/JpegFixtures.h"
#include "support/TempDir.h"

namespace {

struct SyncCall {
    bool folder;           // the descriptor is a folder's
    ino_t inode;           // the file's or folder's
};

std::vector<SyncCall> syncCalls;
int failNextFileSync = 0;  // an errno to fail the next sync of a file with
// With several syncs at once, which comes next is not known: the sync of the
// file of this many bytes fails (with EIO), once.
off_t failSyncOfSize = -1;
// Called with each sync of a file, before it, outside the lock.
std::function<void()> beforeFileSync;
// Other tests of this program save on several threads at once.
std::mutex syncCallsLock;

}  // namespace

extern "C" int fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    {
        const std::lock_guard<std::mutex> lock(syncCallsLock);
        syncCalls.push_back({S_ISDIR(st.st_mode), st.st_ino});
        if (!S_ISDIR(st.st_mode) && failNextFileSync != 0) {
            errno = failNextFileSync;
            failNextFileSync = 0;
            return -1;
        }
        if (!S_ISDIR(st.st_mode) && st.st_size == failSyncOfSize) {
            errno = EIO;
            failSyncOfSize = -1;
            return -1;
        }
    }
    if (!S_ISDIR(st.st_mode) && beforeFileSync) beforeFileSync();
    using Fsync = int (*)(int);
    static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace ombrel {
namespace {

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool writeNew(std::FILE* out) { return std::fputs("new", out) >= 0; }

TEST(SafeFileReplaceSync, SyncsTheFileBeforeTheRenameAndTheFolderAfter) {
    test::TempDir dir;
    const std::string path = dir.write("photo.jpg", {'o', 'l', 'd'});
    const ino_t old = inodeOf(path);
    syncCalls.clear();
    ino_t destinationWhileSyncing = 0;
    ASSERT_TRUE(replaceFileSafely(path.c_str(), [&](std::FILE* out) {
        // Synced after this returns: the destination is still the old file.
        destinationWhileSyncing = inodeOf(path);
        return writeNew(out);
    }));
    ASSERT_EQ(syncCalls.size(), 2u);
    EXPECT_FALSE(syncCalls[0].folder);
    EXPECT_EQ(syncCalls[0].inode, inodeOf(path));  // the new file...
    EXPECT_EQ(destinationWhileSyncing, old);       // ...synced before it replaced the old
    EXPECT_TRUE(syncCalls[1].folder);
    EXPECT_EQ(syncCalls[1].inode, inodeOf(dir.path().string()));
}

TEST(SafeFileReplaceSync, AFailedSyncLeavesTheOldFile) {
    test::TempDir dir;
    const std::string path = dir.write("photo.jpg", {'o', 'l', 'd'});
    failNextFileSync = EIO;
    ReplaceOutcome outcome;
    EXPECT_FALSE(replaceFileSafely(path.c_str(), writeNew, &outcome));
    EXPECT_EQ(outcome.status, ReplaceStatus::kFailed);
    EXPECT_EQ(test::readFileBytes(path), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(test::filesIn(dir.path()), std::vector<std::string>{"photo.jpg"});
}

// Within a batch's scope each file is still synced before its rename, and
// each folder once, when the batch asks, however many files went into it.
TEST(SafeFileReplaceSync, ABatchSyncsEachFolderOnceAtItsEnd) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "sub");
    const std::string names[] = {dir.file("a.jpg"), dir.file("sub/b.jpg"), dir.file("c.jpg")};
    const auto folderSyncs = [] {
        std::vector<ino_t> folders;
        for (const SyncCall& call : syncCalls)
            if (call.folder) folders.push_back(call.inode);
        return folders;
    };
    syncCalls.clear();
    {
        FolderSyncsDeferred deferred;
        for (const std::string& name : names) ASSERT_TRUE(replaceFileSafely(name.c_str(), writeNew));
        EXPECT_EQ(syncCalls.size(), 3u);  // the files, each before its rename
        EXPECT_TRUE(folderSyncs().empty());
        deferred.syncAll();
        std::vector<ino_t> synced = folderSyncs();
        std::sort(synced.begin(), synced.end());
        std::vector<ino_t> expected = {inodeOf(dir.path().string()), inodeOf(dir.file("sub"))};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(synced, expected);
        deferred.syncAll();  // nothing written since
        EXPECT_EQ(folderSyncs().size(), 2u);
    }
    // Without the scope the folder is synced at once again.
    ASSERT_TRUE(replaceFileSafely(names[0].c_str(), writeNew));
    EXPECT_EQ(folderSyncs().size(), 3u);
}

// A group commit syncs each file before it is renamed, and the folder is
// left to the batch's end; a sync that fails is that file's failure alone,
// with its reason, and its new file goes; the others take their names.
TEST(SafeFileReplaceSync, AGroupCommitSyncsEachFileAndAFailedSyncFailsThatFileAlone) {
    test::TempDir dir;
    const std::string names[] = {dir.file("a.jpg"), dir.file("b.jpg"), dir.file("c.jpg")};
    syncCalls.clear();
    failSyncOfSize = 7;  // the first file's
    std::vector<std::pair<std::string, ReplaceOutcome>> told;
    FolderSyncsDeferred deferred;
    {
        GroupCommit commit(8);
        for (const std::string& name : names) {
            ReplaceOutcome outcome;
            const char* contents = name == names[0] ? "failing" : "new";
            std::unique_ptr<WrittenReplacement> written = writeReplacement(
                name.c_str(), [contents](std::FILE* out) { return std::fputs(contents, out) >= 0; }, outcome);
            ASSERT_NE(written, nullptr);
            commit.hand(std::move(written), outcome.bytesWritten, PlaceMode::kKeepExisting,
                        [&told, name](const ReplaceOutcome& settled) { told.emplace_back(name, settled); });
        }
        commit.finish();
    }
    EXPECT_EQ(failSyncOfSize, -1);  // the failure came
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0].first, names[0]);
    EXPECT_EQ(told[0].second.status, ReplaceStatus::kFailed);
    EXPECT_EQ(told[0].second.error, EIO);
    EXPECT_TRUE(told[1].second.ok());
    EXPECT_TRUE(told[2].second.ok());
    EXPECT_EQ(test::filesIn(dir.path()), (std::vector<std::string>{"b.jpg", "c.jpg"}));
    // Synced at once, the files come in any order (and the first file's
    // inode, freed, may be the third's).
    ASSERT_EQ(syncCalls.size(), 3u);
    std::vector<ino_t> synced;
    for (const SyncCall& call : syncCalls) {
        EXPECT_FALSE(call.folder);
        synced.push_back(call.inode);
    }
    EXPECT_NE(std::find(synced.begin(), synced.end(), inodeOf(names[1])), synced.end());
    EXPECT_NE(std::find(synced.begin(), synced.end(), inodeOf(names[2])), synced.end());
    deferred.syncAll();
    ASSERT_EQ(syncCalls.size(), 4u);
    EXPECT_TRUE(syncCalls[3].folder);
    EXPECT_EQ(syncCalls[3].inode, inodeOf(dir.path().string()));
}

// The files of one group are synced at once, so that the file system
// commits them together: the four handed while the first file's sync is
// held all get into their syncs before any of them returns.
TEST(SafeFileReplaceSync, AGroupCommitSyncsTheFilesOfAGroupAtOnce) {
    test::TempDir dir;
    constexpr int kGroup = 4;
    std::mutex lock;
    std::condition_variable changed;
    int syncsBegun = 0;
    bool restHanded = false;
    int gaveUp = 0;  // syncs of the group that waited for the others in vain
    beforeFileSync = [&] {
        std::unique_lock<std::mutex> held(lock);
        const int index = syncsBegun++;
        changed.notify_all();
        // The first file's group holds it alone; the others come meanwhile.
        if (index == 0) {
            changed.wait(held, [&] { return restHanded; });
            return;
        }
        // One after another, the first would wait in vain: the time is a
        // bound against a hang, not a measure.
        if (!changed.wait_for(held, std::chrono::seconds(10), [&] { return syncsBegun == 1 + kGroup; })) ++gaveUp;
    };
    {
        GroupCommit commit(8);
        const auto handOne = [&](const std::string& name) {
            ReplaceOutcome outcome;
            std::unique_ptr<WrittenReplacement> written = writeReplacement(name.c_str(), writeNew, outcome);
            ASSERT_NE(written, nullptr);
            commit.hand(std::move(written), outcome.bytesWritten, PlaceMode::kKeepExisting,
                        [](const ReplaceOutcome& settled) { EXPECT_TRUE(settled.ok()); });
        };
        handOne(dir.file("first.jpg"));
        {
            std::unique_lock<std::mutex> held(lock);
            changed.wait(held, [&] { return syncsBegun == 1; });
        }
        for (int i = 0; i < kGroup; ++i) handOne(dir.file("f" + std::to_string(i) + ".jpg"));
        {
            const std::lock_guard<std::mutex> held(lock);
            restHanded = true;
        }
        changed.notify_all();
        commit.finish();
    }
    beforeFileSync = nullptr;
    EXPECT_EQ(syncsBegun, 1 + kGroup);
    EXPECT_EQ(gaveUp, 0);
    EXPECT_EQ(test::filesIn(dir.path()).size(), 1u + kGroup);
}

}  // namespace
}  // namespace ombrel
