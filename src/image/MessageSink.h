#pragma once
// The one place where picture operations tell the user something: a message
// identifier with its arguments, which the receiver renders in its language.
// The desktop routes it to a modal message box with an OK button, tests to a
// recorder; by default it goes to stderr. The busy cursor goes the same way
// because the readers show it while they work.

#include "text/Message.h"

namespace ombrel {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Shows the message and waits for the user's OK.
    virtual void showMessage(const Message& message) = 0;
    virtual void beginBusy() {}
    virtual void endBusy() {}
};

// Installs the process-wide sink; nullptr restores the default, which writes
// messages to stderr in the locale's language. Returns the sink that was
// installed before. Install it before other threads may show messages, and
// restore it after they are done.
MessageSink* setMessageSink(MessageSink* sink);

// Shows the message through the calling thread's sink (ThreadMessageSink)
// if it has one, else the process-wide one.
void showMessage(const Message& message);

// While it lives, the calling thread's messages and busy cursor go to
// `sink` instead of the process-wide sink; other threads are not affected.
// For pictures read in several threads at once (a batch of files), each
// telling its own sink. Nests: the thread's previous sink comes back.
class ThreadMessageSink {
public:
    explicit ThreadMessageSink(MessageSink& sink);
    ~ThreadMessageSink();
    ThreadMessageSink(const ThreadMessageSink&) = delete;
    ThreadMessageSink& operator=(const ThreadMessageSink&) = delete;

private:
    MessageSink* previous_;
};

// Shows the busy cursor for the lifetime of the object, through the sink
// showMessage would use or the one given.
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
