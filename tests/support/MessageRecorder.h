#pragma once
// Records what picture operations show to the user, as the window would
// show it, for the life of the object, and restores the previous sink
// afterwards.

#include <string>
#include <vector>

#include "image/MessageSink.h"
#include "platform/Platform.h"
#include "text/MessageText.h"

namespace ombrel::test {

class MessageRecorder final : public MessageSink {
public:
    MessageRecorder() : previous_(setMessageSink(this)) {}
    ~MessageRecorder() override { setMessageSink(previous_); }

    void showMessage(const Message& message) override {
        messages.push_back(renderMessage(message, kWindowLanguage));
    }
    void beginBusy() override { ++busyDepth; ++busyShown; }
    void endBusy() override { --busyDepth; }

    std::vector<std::string> messages;
    int busyDepth = 0;  // 0 when every busy cursor shown was taken down
    int busyShown = 0;

private:
    MessageSink* previous_;
};

}  // namespace ombrel::test
