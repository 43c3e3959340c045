#include "image/MessageSink.h"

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
MessageSink* currentSink = &defaultSink;

}  // namespace

MessageSink* setMessageSink(MessageSink* sink) {
    MessageSink* previous = currentSink;
    currentSink = sink ? sink : &defaultSink;
    return previous == &defaultSink ? nullptr : previous;
}

void showMessage(const Message& message) { currentSink->showMessage(message); }

BusyCursor::BusyCursor() : BusyCursor(*currentSink) {}
BusyCursor::BusyCursor(MessageSink& sink) : sink_(&sink) { sink_->beginBusy(); }
BusyCursor::~BusyCursor() { sink_->endBusy(); }

}  // namespace ombrel
