// libFuzzer's entry point for one job; the build picks the job with
// OMBREL_FUZZ_CASE (see CMakeLists.txt).

#include <cstddef>
#include <cstdint>

#include "FuzzCases.h"
#include "image/MessageSink.h"

namespace {

// Messages a refused file shows are expected by the thousand; keep them off
// the fuzzer's output.
class QuietSink final : public ombrel::MessageSink {
public:
    void showMessage(const ombrel::Message&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietSink sink;
    static const bool installed = (ombrel::setMessageSink(&sink), true);
    (void)installed;
    ombrel::fuzz::OMBREL_FUZZ_CASE(data, size);
    return 0;
}
