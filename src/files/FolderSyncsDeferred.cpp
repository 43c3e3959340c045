/*
 * Sends each folder sync through one atomic pointer: while it is set, folders gather in that
 * object's set, otherwise they are synced at once.
 */
#include "files/FolderSyncsDeferred.h"

#include <atomic>

#include "files/NativeFiles.h"

namespace ombrel {
namespace {

std::atomic<FolderSyncsDeferred*> current{nullptr};

}  // namespace

FolderSyncsDeferred::FolderSyncsDeferred() { current.store(this); }

FolderSyncsDeferred::~FolderSyncsDeferred() {
    // Cleared before the last sync, so that later renames sync for themselves.
    current.store(nullptr);
    syncAll();
}

void FolderSyncsDeferred::syncAll() {
    std::set<std::string> folders;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Taken out under the lock, so the slow syncs run without holding it.
        folders.swap(folders_);
    }
    for (const std::string& folder : folders) native::syncFolder(folder);
}

void syncFolderAfterRename(const std::string& folder) {
    if (FolderSyncsDeferred* deferred = current.load()) {
        const std::lock_guard<std::mutex> lock(deferred->mutex_);
        deferred->folders_.insert(folder);
        return;
    }
    native::syncFolder(folder);
}

}  // namespace ombrel
