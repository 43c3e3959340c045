#pragma once
// The folder sync of a safe replace, which makes its rename last through a
// power cut, left to the end of a run of many files. A batch writes its
// files into a few folders; synced after every file, the folder costs a
// second flush of the disk for each one, and with every core writing, the
// flushes queue behind each other: 15 workers waited 6 to 8 ms a file on
// them, one worker under 1 ms. The file's own sync stays before its rename, so a
// name never holds a half-written file: a power cut during the batch can
// only lose names of files written since it began, and the batch says it
// is done only after their folders are synced.

#include <mutex>
#include <set>
#include <string>

namespace ombrel {

// While one lives (one at a time, outliving every replace begun meanwhile),
// the safe replace in every thread notes its folder instead of syncing it;
// syncAll, or the end of the scope, syncs each folder noted once.
class FolderSyncsDeferred {
public:
    FolderSyncsDeferred();
    ~FolderSyncsDeferred();
    FolderSyncsDeferred(const FolderSyncsDeferred&) = delete;
    FolderSyncsDeferred& operator=(const FolderSyncsDeferred&) = delete;

    // Syncs the folders noted so far, each once.
    void syncAll();

private:
    friend void syncFolderAfterRename(const std::string& folder);
    std::mutex mutex_;
    std::set<std::string> folders_;
};

// The safe replace's folder sync (files/NativeFiles.h, syncFolder): at once,
// or noted for the scope in force.
void syncFolderAfterRename(const std::string& folder);

}  // namespace ombrel
