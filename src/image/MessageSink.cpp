#include "image/MessageSink.h"

#include <cstdio>

namespace ombrel {
namespace {

class StderrSink final : public MessageSink {
public:
    void showMessage(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

StderrSink defaultSink;
MessageSink* currentSink = &defaultSink;

}  // namespace

MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = currentSink;
    currentSink = sink ? sink : &defaultSink;
    return previous == &defaultSink ? nullptr : previous;
}

void showMessage(const std::string& text) { currentSink->showMessage(text); }

BusyCursor::BusyCursor() : BusyCursor(*currentSink) {}
BusyCursor::BusyCursor(MessageSink& sink) : sink_(&sink) { sink_->beginBusy(); }
BusyCursor::~BusyCursor() { sink_->endBusy(); }

}  // namespace ombrel
