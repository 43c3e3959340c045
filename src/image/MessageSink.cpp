/*
 * Routes messages and busy-cursor calls to the calling thread's sink if it has one, else to the
 * process-wide one. Neither pointer owns its sink, so a sink must outlive its installation.
 */
#include "image/MessageSink.h"

#include <atomic>
#include <cstdio>

#include "text/Locale.h"
#include "text/MessageText.h"

namespace ombrel {
namespace {

class StderrSink final : public MessageSink {
public:
    void showMessage(const Message& message) override {
        std::fprintf(stderr, "%s\n", renderMessage(message, languageOfEnvironment()).c_str());
    }
};

StderrSink defaultSink;
// Read by every thread that shows a message; set while no other runs.
std::atomic<MessageSink*> processSink{&defaultSink};
thread_local MessageSink* threadSink = nullptr;

MessageSink& currentSink() { return threadSink ? *threadSink : *processSink.load(); }

}  // namespace

MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = processSink.exchange(sink ? sink : &defaultSink);
    // The default is reported as nullptr, so handing the result back to this function restores the
    // earlier state.
    return previous == &defaultSink ? nullptr : previous;
}

void showMessage(const Message& message) { currentSink().showMessage(message); }

ThreadMessageSink::ThreadMessageSink(MessageSink& sink) : previous_(threadSink) { threadSink = &sink; }
// Guards must end in reverse order, on the thread that made them.
ThreadMessageSink::~ThreadMessageSink() { threadSink = previous_; }

BusyCursor::BusyCursor() : BusyCursor(currentSink()) {}
// Keeping the sink sends endBusy to the one that got beginBusy, even if the current sink changes
// meanwhile.
BusyCursor::BusyCursor(MessageSink& sink) : sink_(&sink) { sink_->beginBusy(); }
BusyCursor::~BusyCursor() { sink_->endBusy(); }

}  // namespace ombrel
