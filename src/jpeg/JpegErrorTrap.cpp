#include <csetjmp>

#include "jpeg/JpegCodecState.h"

// After jpeglib.h, whose configuration decides which codes exist.
#include <jerror.h>

namespace ombrel {
namespace {

JpegErrorTrap& trapOf(j_common_ptr cinfo) {
    // The manager is the trap's first member.
    return *reinterpret_cast<JpegErrorTrap*>(cinfo->err);
}

// Warnings after which the decoder has made pixels up rather than decoded
// them. A picture with such pixels must not pass for the file's picture.
// The end of the file (JWRN_JPEG_EOF) is not among them: libjpeg also says so
// when only the end-of-image marker is missing after complete data, and a
// single-scan file that lacks data needs bits it cannot have, which gives
// JWRN_HIT_MARKER. The decoder judges an early end of a multi-scan or an
// arithmetic-coded file.
bool meansDamagedData(int code) {
    switch (code) {
#if JPEG_LIB_VERSION >= 70 || defined(D_ARITH_CODING_SUPPORTED)
        case JWRN_ARITH_BAD_CODE:
#endif
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            return true;
        default:
            return false;
    }
}

void jumpOnError(j_common_ptr cinfo) {
    JpegErrorTrap& trap = trapOf(cinfo);
    // Without backing store, libjpeg asks for it when its memory limit is
    // reached: that is running out of memory too.
    const int code = trap.manager.msg_code;
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) trap.outOfMemory = true;
    std::longjmp(trap.jump, 1);
}

// libjpeg prints warnings and trace messages to stderr by default; we show
// nothing, but a warning of damaged data ends the operation as an error.
void judgeMessage(j_common_ptr cinfo, int msgLevel) {
    JpegErrorTrap& trap = trapOf(cinfo);
    if (msgLevel >= 0) return;  // trace messages
    ++trap.manager.num_warnings;
    if (trap.manager.msg_code == JWRN_JPEG_EOF) trap.endedEarly = true;
    if (meansDamagedData(trap.manager.msg_code)) std::longjmp(trap.jump, 1);
}

void printNothing(j_common_ptr) {}

}  // namespace

jpeg_error_mgr* installErrorTrap(JpegErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpOnError;
    trap.manager.emit_message = judgeMessage;
    trap.manager.output_message = printNothing;
    trap.endedEarly = false;
    trap.outOfMemory = false;
    return &trap.manager;
}

}  // namespace ombrel
