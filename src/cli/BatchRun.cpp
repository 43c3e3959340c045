#include "cli/BatchRun.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/BatchConsole.h"
#include "cli/ConsoleOutput.h"
#include "files/FolderSyncsDeferred.h"
#include "files/GroupCommit.h"
#include "files/InterruptCleanup.h"
#include "files/SafeFileReplace.h"
#include "image/DecodeBudget.h"
#include "image/Dib.h"
#include "image/PixelBlockKept.h"
#include "text/Locale.h"
#include "text/MessageText.h"
#include "text/OneLine.h"
#include "workflow/BatchJobs.h"
#include "workflow/OutcomeMessages.h"

namespace ombrel::cli {
namespace {

namespace fs = std::filesystem;

// The memory the workers' pictures may take at once, each picture's record
// and decoder buffers (readers reserve them before decoding): twice the cap
// on one picture, so that a picture at the cap runs beside others. Photos
// of 12 to 50 million pixels take 40 to 400 MB, so a batch of them runs on
// every core; a worker whose picture does not fit waits for others to end.
constexpr int64_t kBatchDecodeBudget = 2 * kMaxPixelBlockBytes;

// How many written files may wait for the group commit: a few a worker, so
// that a worker whose file is written goes on at once while a sync is slow
// (with room for one a worker, 15 workers waited 0.25 to 0.6 s in all for
// it in a batch of 200 photos; with four, all their sleep came to 0.06 s), and
// no more than the table of files removed on an interrupt has room for
// beside the workers' own (files/TrackedSlots.h). Each holds its file open:
// with -j 256 the C runtime's 512 streams on Windows are not all taken.
constexpr int32_t kCommitQueuePerWorker = 4;
constexpr int32_t kMostFilesQueued = 128;

// How often a terminal's progress line is drawn anew.
constexpr std::chrono::milliseconds kProgressInterval{200};

// The jobs, shared by the workers: each takes the next one not taken.
class BatchWork {
public:
    // `workers`: how many run the jobs; with more than one, the largest
    // files go first (batchRunOrder).
    BatchWork(const CliOptions& options, const std::vector<BatchJob>& jobs, BatchConsole& console,
              int32_t workers, const std::function<void()>& beforePlacing)
        : options_(options), jobs_(jobs), console_(console), order_(batchRunOrder(jobs, workers > 1)),
          commit_(static_cast<size_t>(std::min(kCommitQueuePerWorker * workers, kMostFilesQueued)), &doneCount_) {
        commit_.beforePlacing = beforePlacing;
    }

    // Every job the plan refused (a name clash, an input it would replace,
    // a link), told before anything is converted: found at the 89th of 102
    // files, a clash would come after the wait, not before it.
    void tellRefusals() {
        for (const BatchJob& job : jobs_) {
            if (!job.refused) continue;
            ++failed_;
            console_.failure(failureLine({false, job.input, *job.refused}, languageOfEnvironment()));
            const std::lock_guard<std::mutex> lock(mutex_);
            ++done_;
            ++doneCount_;
        }
    }

    void runWorker() {
        // The worker's large pixel block serves file after file.
        PixelBlockKept kept;
        for (size_t taken = next_++; taken < order_.size(); taken = next_++) {
            const BatchJob& job = jobs_[order_[taken]];
            FileOutcome outcome;
            UnplacedOutput unplaced;
            {
                // What the picture reserves is given back when the job
                // ends, however it ends.
                const DecodeBudgetJob budgeted(budget_);
                outcome = runJob(job, unplaced);
            }
            kept.fileDone();
            if (unplaced.file == nullptr || !outcome.ok) {
                unplaced.file.reset();  // a file written before a failure goes first
                tell(outcome, true);
                continue;
            }
            // Told once the JPEG has its name: a file that took the name
            // meanwhile is kept where the plan found none.
            const PlaceMode mode = job.replacesFile ? PlaceMode::kReplace : PlaceMode::kKeepExisting;
            commit_.hand(std::move(unplaced.file), unplaced.bytes, mode,
                         [this, done = std::move(outcome), name = std::move(unplaced.shownName)](
                             const ReplaceOutcome& placed) {
                             tell(placed.ok() ? done : FileOutcome{false, name, describeWrite(placed)}, false);
                         });
        }
    }

    // Until every job is done: the progress line, drawn at once and then
    // as files are done, at least at intervals, and last with every file
    // done, however quickly the last ones came (the line is cleared at the
    // end).
    void watch() {
        console_.progress(0);
        std::unique_lock<std::mutex> lock(mutex_);
        size_t drawn = 0;
        while (drawn < jobs_.size()) {
            if (done_ == drawn) changed_.wait_for(lock, kProgressInterval);
            drawn = done_;
            lock.unlock();
            console_.progress(static_cast<int64_t>(drawn));
            lock.lock();
        }
    }

    size_t failed() const { return failed_; }
    // The files done, for the line an interrupt tells.
    const std::atomic<int64_t>& doneCount() const { return doneCount_; }

private:
    // One file done with: its line when it failed, and the counts.
    // `countForInterrupt`: the count an interrupt tells is not counted up
    // already (the group commit counts its files as it renames them).
    void tell(const FileOutcome& outcome, bool countForInterrupt) {
        if (!outcome.ok) {
            ++failed_;
            console_.failure(failureLine(outcome, languageOfEnvironment()));
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++done_;
            if (countForInterrupt) ++doneCount_;
        }
        changed_.notify_one();
    }

    FileOutcome runJob(const BatchJob& job, UnplacedOutput& unplaced) const {
        // A folder below the output folder, for a picture found below a
        // folder given.
        std::error_code error;
        fs::create_directories(fs::u8path(job.output).parent_path(), error);
        if (error) return {false, fs::u8path(job.output).parent_path().u8string(),
                           errnoMessage(MessageId::kBatchCannotMakeFolder, error)};
        // The options as they are: a copy per job would copy the name of
        // every input given, for every file.
        return convertFile(options_, job.input, job.input, job.output, 1, &unplaced);
    }

    const CliOptions& options_;
    const std::vector<BatchJob>& jobs_;
    BatchConsole& console_;
    const std::vector<size_t> order_;
    DecodeBudget budget_{kBatchDecodeBudget};
    std::atomic<size_t> next_{0};
    std::atomic<size_t> failed_{0};
    size_t done_ = 0;  // under mutex_
    std::atomic<int64_t> doneCount_{0};  // the same, read by an interrupt
    std::mutex mutex_;
    std::condition_variable changed_;
    // Last: it goes first, settling its files while what they are told
    // with is still there.
    GroupCommit commit_;
};

// The cores this process may run on (taskset, a container's share), which
// may be fewer than the machine's.
int64_t usableCores() {
#ifdef _WIN32
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return __builtin_popcountll(process);
#else
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
    return static_cast<int64_t>(std::thread::hardware_concurrency());
}

// How many files run at once: -j, or one a core; never more than there are
// files, never fewer than one.
int32_t workerCount(int32_t jobsAsked, size_t files) {
    int64_t count = jobsAsked > 0 ? jobsAsked : usableCores();
    count = std::min<int64_t>({count, kMaxJobs, static_cast<int64_t>(files)});
    return static_cast<int32_t>(std::max<int64_t>(count, 1));
}

// Whether the batch may write into its folder, told once when it may not:
// found out file by file, after each was read, the same line would be told
// for every one of them.
bool folderTakesNewFiles(const std::string& folder, Language language) {
    const ReplaceOutcome probed = probeFolderForNewFiles(folder);
    if (probed.ok()) return true;
    Message reason{MessageId::kBatchFolderNotWritable};
    reason.error = probed.error != 0 ? probed.error : EIO;
    writeLine(stderr, failureLine({false, folder, reason}, language));
    return false;
}

}  // namespace

ExitStatus runBatch(const CliOptions& options) { return runBatch(options, {}); }

ExitStatus runBatch(const CliOptions& options, const std::function<void()>& beforePlacing) {
    const Language language = languageOfEnvironment();
    // Before any picture is read; a folder still to be made is ours to
    // write once made, and is checked then.
    std::error_code error;
    const bool folderExisted = fs::is_directory(fs::u8path(options.outputFolder), error);
    if (folderExisted && !folderTakesNewFiles(options.outputFolder, language)) return kFileFailure;
    const std::vector<BatchJob> jobs = planBatch(options.inputs, options.outputFolder, options.recursive);
    if (jobs.empty()) {
        writeLine(stderr, renderMessage({MessageId::kBatchNothingFound}, language));
        return kFileFailure;
    }
    fs::create_directories(fs::u8path(options.outputFolder), error);
    if (error) {
        writeLine(stderr, failureLine({false, options.outputFolder,
                                       errnoMessage(MessageId::kBatchCannotMakeFolder, error)}, language));
        return kFileFailure;
    }
    if (!folderExisted && !folderTakesNewFiles(options.outputFolder, language)) return kFileFailure;

    const bool showProgress = !options.quiet && isTerminal(stderr);
    BatchConsole console(language, showProgress, static_cast<int64_t>(jobs.size()));
    const int32_t wanted = workerCount(options.jobs, jobs.size());
    BatchWork work(options, jobs, console, wanted, beforePlacing);
    work.tellRefusals();
    // Ended by Ctrl-C, the batch says how far it came. The count is known
    // only then, so the line is rendered now around a mark and the count
    // put in its place.
    Message interrupted{MessageId::kBatchInterrupted};
    interrupted.text = "\x01";
    interrupted.number = static_cast<int64_t>(jobs.size());
    const std::string line = oneLine(renderMessage(interrupted, language));
    const std::string mark = "\\x01";  // the control character, escaped
    const size_t at = line.find(mark);
    std::optional<InterruptNotice> notice;
    if (!options.quiet && at != std::string::npos)
        notice.emplace(console.eraser() + line.substr(0, at), work.doneCount(),
                       line.substr(at + mark.size()) + "\n");
    // The output folders are synced once, when every file is written.
    FolderSyncsDeferred folderSyncs;
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(wanted));
    // The system may start fewer threads than asked (a limit on processes
    // or on memory, each thread's stack): the batch goes on with those that
    // started, or in this thread when none did, and says so.
    for (int32_t i = 0; i < wanted; ++i) {
        try {
            workers.emplace_back([&work] { work.runWorker(); });
        } catch (const std::system_error& refused) {
            Message fewer = errnoMessage(MessageId::kBatchFewerWorkers, refused.code());
            fewer.number = std::max<int64_t>(i, 1);  // this thread is the one when none started
            fewer.number2 = wanted;
            console.failure(renderMessage(fewer, language));
            break;
        }
    }
    if (workers.empty()) work.runWorker();
    work.watch();
    for (std::thread& worker : workers) worker.join();
    folderSyncs.syncAll();
    console.close();

    const double seconds = console.elapsedSeconds();
    const size_t failed = work.failed();
    if (!options.quiet) {
        Message summary{MessageId::kBatchSummary, options.outputFolder};
        summary.number = static_cast<int64_t>(jobs.size() - failed);
        summary.number2 = static_cast<int64_t>(jobs.size());
        summary.number3 = static_cast<int64_t>(failed);
        summary.text = oneDecimal(seconds);
        summary.detail = oneDecimal(seconds > 0 ? jobs.size() / seconds : 0);
        // Under a second the rate says more of the clock than of the work.
        if (seconds < kLeastSecondsForARate) summary.id = MessageId::kBatchSummaryNoRate;
        if (!writeLine(stdout, oneLine(renderMessage(summary, language))))
            return reportLineNotWritten(MessageId::kCliSummaryNotWritten, errno);
    }
    return failed > 0 ? kFileFailure : kSuccess;
}

}  // namespace ombrel::cli
