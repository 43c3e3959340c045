#pragma once
// The one place where picture operations tell the user something. The desktop
// routes it to a modal message box with an OK button, the command line to
// stderr, tests to a recorder. The busy cursor goes the same way because the
// readers show it while they work.

#include <string>

namespace ombrel {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows one fixed text (UTF-8) and waits for the user's OK.
    virtual void showMessage(const std::string& text) = 0;
    virtual void beginBusy() {}
    virtual void endBusy() {}
};

// Installs the process-wide sink; nullptr restores the default, which writes
// messages to stderr. Returns the sink that was installed before.
MessageSink* setMessageSink(MessageSink* sink);

void showMessage(const std::string& text);

// Shows the busy cursor for the lifetime of the object, through the
// process-wide sink or the one given.
class BusyCursor {
public:
    BusyCursor();
    explicit BusyCursor(MessageSink& sink);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    MessageSink* sink_;
};

}  // namespace ombrel
