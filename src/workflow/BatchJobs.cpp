#include "workflow/BatchJobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>

#include "files/FileIdentity.h"
#include "files/FilePaths.h"
#include "files/SafeFileReplace.h"
#include "files/SameFile.h"
#include "workflow/JpegName.h"
#include "workflow/ReadPicture.h"
#include "workflow/ReaderTable.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 strings everywhere else; on Linux these conversions keep
// the bytes as they are.
fs::path pathOf(const std::string& utf8) { return fs::u8path(utf8); }
std::string textOf(const fs::path& path) { return path.u8string(); }

// The errno behind a filesystem error, for the message; EIO where the
// platform's error has none.
int errnoOf(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

Message listingFailed(const std::error_code& error) {
    Message reason{MessageId::kErrnoReason};
    reason.error = errnoOf(error);
    return reason;
}

bool isHidden(const fs::path& name) {
    const std::string text = textOf(name);
    return !text.empty() && text[0] == '.';
}

// A file in a folder is taken when its name or its first bytes say it is a
// picture of a kind read: a damaged photo.jpg is taken (and refused with its
// reason), notes.txt is not.
bool namedAsAPicture(const fs::path& path) {
    return readerForExtension(asciiUpperCased(extensionOf(textOf(path.filename())))) != nullptr;
}

bool looksLikeAPicture(const fs::path& path) {
    return namedAsAPicture(path) || readerForContent(textOf(path)).reader != nullptr;
}

// Why a link named as a picture leads to no file (it points at none, or at
// a loop of links); nothing for any other name. Passed over without a word,
// such a photo would seem converted.
std::optional<Message> brokenLinkReason(const fs::path& path) {
    if (!namedAsAPicture(path) || !isSymbolicLink(textOf(path))) return std::nullopt;
    std::error_code error;
    if (fs::status(path, error).type() == fs::file_type::not_found) {
        Message reason{MessageId::kBatchBrokenLink};
        reason.text = writeTargetOf(textOf(path));
        return reason;
    }
    if (error) return listingFailed(error);
    return std::nullopt;
}

class Planner {
public:
    Planner(const std::string& outputFolder, bool recursive)
        : outputFolder_(pathOf(outputFolder)), recursive_(recursive) {}

    void addInput(const std::string& input) {
        std::error_code error;
        if (fs::is_directory(pathOf(input), error))
            addFolder(pathOf(input), fs::path());
        else
            add(input, pathOf(jpegNameInFolder("", input)));
    }

    std::vector<BatchJob> finish() {
        refuseClashes();
        return std::move(jobs_);
    }

private:
    void add(const std::string& input, const fs::path& relativeOutput) {
        BatchJob job{input, textOf(outputFolder_ / relativeOutput), std::nullopt};
        if (const std::optional<fs::path> link = linkBelowOutputFolder(relativeOutput))
            job.refused = Message{MessageId::kBatchOutputIsLink, textOf(*link)};
        jobs_.push_back(std::move(job));
    }

    // The first name on the way from the output folder to the JPEG that is
    // a link. The batch writes into the folder it was given; through a link
    // (put there by anyone who may write the folder) it would replace a
    // file elsewhere, which no one asked for. The output folder itself is
    // the user's choice, a link or not.
    std::optional<fs::path> linkBelowOutputFolder(const fs::path& relativeOutput) const {
        fs::path at = outputFolder_;
        for (const fs::path& name : relativeOutput) {
            at /= name;
            if (isSymbolicLink(textOf(at))) return at;
        }
        return std::nullopt;
    }

    // `below`: where the folder lies under the folder given, and so where
    // its pictures' JPEGs go under the output folder.
    void addFolder(const fs::path& folder, const fs::path& below) {
        std::error_code error;
        std::vector<fs::directory_entry> entries;
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            entries.push_back(*it);
        if (error) {
            jobs_.push_back({textOf(folder), {}, listingFailed(error)});
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });

        std::vector<fs::path> subfolders;
        for (const fs::directory_entry& entry : entries) {
            const fs::path name = entry.path().filename();
            if (isHidden(name)) continue;
            std::error_code statError;
            if (entry.is_regular_file(statError)) {  // links to files followed
                if (looksLikeAPicture(entry.path()))
                    add(textOf(entry.path()), below / pathOf(jpegNameInFolder("", textOf(name))));
            } else if (recursive_ && entry.is_directory(statError) && !entry.is_symlink(statError) &&
                       !fs::equivalent(entry.path(), outputFolder_, statError)) {
                subfolders.push_back(name);
            } else if (const std::optional<Message> broken = brokenLinkReason(entry.path())) {
                jobs_.push_back({textOf(entry.path()), {}, broken});
            }
        }
        for (const fs::path& name : subfolders) addFolder(folder / name, below / name);
    }

    void refuseClashes() {
        std::set<std::string> inputs;
        for (const BatchJob& job : jobs_) inputs.insert(sameFileKey(job.input));
        std::map<std::string, const BatchJob*> outputs;
        for (BatchJob& job : jobs_) {
            if (job.refused) continue;
            const std::string key = sameFileKey(job.output);
            std::error_code error;
            if (fs::is_directory(pathOf(job.output), error)) {
                // Written "into" it, the JPEG would go one level down, to a
                // name no one checked.
                job.refused = Message{MessageId::kNotRegularFileToWrite};
            } else if (inputs.count(key)) {
                job.refused = Message{MessageId::kBatchWouldReplaceInput, job.output};
            } else if (const auto taken = outputs.find(key); taken != outputs.end()) {
                Message reason{MessageId::kBatchSameOutput, job.output};
                reason.text = taken->second->input;
                job.refused = reason;
            } else {
                outputs.emplace(key, &job);
                job.replacesFile = fs::exists(pathOf(job.output), error);
            }
        }
    }

    fs::path outputFolder_;
    bool recursive_;
    std::vector<BatchJob> jobs_;
};

}  // namespace

std::vector<BatchJob> planBatch(const std::vector<std::string>& inputs, const std::string& outputFolder,
                                bool recursive) {
    Planner planner(outputFolder, recursive);
    for (const std::string& input : inputs) planner.addInput(input);
    return planner.finish();
}

std::vector<size_t> batchRunOrder(const std::vector<BatchJob>& jobs, bool largestFirst) {
    std::vector<size_t> order;
    std::vector<uintmax_t> sizes(jobs.size(), 0);
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i].refused) continue;
        order.push_back(i);
        if (!largestFirst) continue;
        std::error_code error;
        const uintmax_t size = fs::file_size(pathOf(jobs[i].input), error);
        sizes[i] = error ? 0 : size;
    }
    if (largestFirst)
        std::stable_sort(order.begin(), order.end(), [&sizes](size_t a, size_t b) { return sizes[a] > sizes[b]; });
    return order;
}


}  // namespace ombrel
