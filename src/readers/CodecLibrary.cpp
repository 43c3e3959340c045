/*
 * Opens a codec library at run time, looks up its functions by name and closes it again unless
 * every lookup succeeded; where the codecs are linked in, the environment switch alone decides
 * whether one counts as available.
 */
#include "readers/CodecLibrary.h"

#include <cstdlib>
#include <cstring>

#ifdef OMBREL_CODECS_LOADED
#include <dlfcn.h>
#endif

namespace ombrel {
namespace {

bool takenAsAbsent(const char* absentSwitch) {
    const char* absent = std::getenv(absentSwitch);
    return absent && std::strcmp(absent, "1") == 0;
}

}  // namespace

#ifdef OMBREL_CODECS_LOADED
CodecLibrary::CodecLibrary(const char* soname, const char* absentSwitch) {
    if (takenAsAbsent(absentSwitch)) return;
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    available_ = handle_ != nullptr;
}

CodecLibrary::~CodecLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* CodecLibrary::address(const char* name) const { return ::dlsym(handle_, name); }

bool CodecLibrary::keepIfComplete() {
    // Dropping the handle is what keeps the library loaded: the destructor then finds nothing to
    // close, and the addresses already in the table stay valid.
    if (complete_) handle_ = nullptr;
    return complete_;
}
#else
// The functions are linked: nothing to open, find or keep.
CodecLibrary::CodecLibrary(const char*, const char* absentSwitch) : available_(!takenAsAbsent(absentSwitch)) {}

CodecLibrary::~CodecLibrary() = default;

void* CodecLibrary::address(const char*) const { return nullptr; }

bool CodecLibrary::keepIfComplete() { return complete_; }
#endif

}  // namespace ombrel
