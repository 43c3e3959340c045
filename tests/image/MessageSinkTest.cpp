#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "image/MessageSink.h"
#include "support/MessageRecorder.h"

namespace ombrel {
namespace {

// Collects what reaches it, as a thread's own sink does.
class Collector final : public MessageSink {
public:
    void showMessage(const Message& message) override { ids.push_back(message.id); }
    void beginBusy() override { ++busy; }
    std::vector<MessageId> ids;
    int busy = 0;
};

// A thread's own sink takes that thread's messages only; the others still
// reach the process-wide sink. Nested, the previous one comes back.
TEST(MessageSink, ThreadSinkTakesOnlyItsThreadsMessages) {
    test::MessageRecorder everyone;
    Collector mine, inner, theirs;
    {
        const ThreadMessageSink installed(mine);
        showMessage({MessageId::kMemoryFailure});
        {
            const ThreadMessageSink nested(inner);
            showMessage({MessageId::kNotBitmap});
            const BusyCursor busy;
        }
        std::thread other([&] {
            showMessage({MessageId::kJpegStoreFailed});  // no sink of its own
            const ThreadMessageSink own(theirs);
            showMessage({MessageId::kJpegHeaderFailed});
        });
        other.join();
        showMessage({MessageId::kNoPixels});
    }
    showMessage({MessageId::kJpegInitFailed});

    EXPECT_EQ(mine.ids, (std::vector<MessageId>{MessageId::kMemoryFailure, MessageId::kNoPixels}));
    EXPECT_EQ(inner.ids, (std::vector<MessageId>{MessageId::kNotBitmap}));
    EXPECT_EQ(inner.busy, 1);
    EXPECT_EQ(theirs.ids, (std::vector<MessageId>{MessageId::kJpegHeaderFailed}));
    EXPECT_EQ(everyone.messages, (std::vector<std::string>{"Error storing JPEG file", "初始化失败!"}));
}

}  // namespace
}  // namespace ombrel
