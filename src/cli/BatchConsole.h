#pragma once
// What a batch writes to stderr while it runs: each failing file's line, and
// on a terminal a progress line that the next one overwrites. Lines come
// from the worker threads; each is written whole, under one lock, so no two
// ever mix and the progress line is cleared before a failure's line and
// drawn again after it.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "text/Message.h"

namespace ombrel::cli {

class BatchConsole {
public:
    // `showProgress`: stderr is a terminal and the user wants to see it.
    BatchConsole(Language language, bool showProgress, int64_t total);

    // A failing file's line ("ombrel-cli: FILE: reason").
    void failure(const std::string& line);
    // Draws the progress line anew with `done` files done; nothing off a
    // terminal.
    void progress(int64_t done);
    // Clears the progress line for good.
    void close();

    // Seconds since the batch started.
    double elapsedSeconds() const;

    // What erases the progress line on this terminal (cli/ConsoleOutput.h);
    // empty without one.
    const std::string& eraser() const { return eraser_; }

private:
    void drawLocked(int64_t done);

    Language language_;
    bool showProgress_;
    int64_t total_;
    int64_t lastDone_ = 0;
    bool drawn_ = false;
    std::string eraser_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
};

// A rate of files a second is shown from this much work on.
inline constexpr double kLeastSecondsForARate = 1.0;

// Seconds and a rate as the progress and summary lines show them: one
// decimal, "12.3".
std::string oneDecimal(double value);

}  // namespace ombrel::cli
