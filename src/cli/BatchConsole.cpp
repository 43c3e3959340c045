/*
 * Keeps one progress line at the bottom of stderr while failure lines pass above it. Reports and
 * failures share, under the mutex, the last count and whether a progress line now stands on
 * screen.
 */
#include "cli/BatchConsole.h"

#include <cmath>

#include "cli/ConsoleOutput.h"
#include "text/MessageText.h"

namespace ombrel::cli {

// Rounds to whole tenths first, so a carry reaches the units: 9.96 becomes 100 tenths, then
// "10.0".
std::string oneDecimal(double value) {
    const long long tenths = std::llround(value * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

BatchConsole::BatchConsole(Language language, bool showProgress, int64_t total)
    : language_(language),
      showProgress_(showProgress),
      total_(total),
      eraser_(showProgress ? lineEraser(stderr) : std::string()),
      start_(std::chrono::steady_clock::now()) {}

double BatchConsole::elapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void BatchConsole::failure(const std::string& line) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::string text = drawn_ ? eraser_ : "";
    text += line + "\n";
    drawn_ = false;
    writeText(stderr, text);
    // A failure brings no count, so the last one reported is drawn again.
    if (showProgress_) drawLocked(lastDone_);
}

void BatchConsole::progress(int64_t done) {
    const std::lock_guard<std::mutex> lock(mutex_);
    lastDone_ = done;
    if (showProgress_) drawLocked(done);
}

void BatchConsole::close() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (drawn_) writeText(stderr, eraser_);
    drawn_ = false;
    // A later failure still prints its line, but no progress line follows it.
    showProgress_ = false;
}

// The caller must hold mutex_, which is not recursive and cannot be taken again here.
void BatchConsole::drawLocked(int64_t done) {
    const double seconds = elapsedSeconds();
    Message line{MessageId::kBatchProgress};
    line.number = done;
    line.number2 = total_;
    line.text = oneDecimal(seconds);
    // 30 files in 4 seconds give "7.5"; zero seconds would divide by zero.
    line.detail = oneDecimal(seconds > 0 ? done / seconds : 0);
    if (seconds < kLeastSecondsForARate) line.id = MessageId::kBatchProgressNoRate;
    writeText(stderr, eraser_ + renderMessage(line, language_));
    drawn_ = true;
}

}  // namespace ombrel::cli
