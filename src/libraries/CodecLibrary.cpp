#include "libraries/CodecLibrary.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef OMBREL_CODECS_LOADED
#include <dlfcn.h>
#include <sys/mman.h>
#endif

namespace ombrel {
namespace {

bool takenAsAbsent(const char* absentSwitch) {
    const char* absent = std::getenv(absentSwitch);
    return absent && std::strcmp(absent, "1") == 0;
}

bool startsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

CodecLoadFailure absentLibrary() { return {CodecLoadFailure::Cause::kAbsent, {}}; }

}  // namespace

CodecLoadFailure::Cause causeOfLoadFailure(const char* soname, const std::string& words, bool memoryShort) {
    // The loader adds the error's own words to its reason where it has one
    // ("libheif.so.1: cannot open shared object file: No such file or
    // directory"), in the language strerror speaks here too; it says only
    // "out of memory" where it could not even allocate its reason.
    const std::string noMemory = std::string(": ") + std::strerror(ENOMEM);
    if (words == "out of memory" || endsWith(words, noMemory)) return CodecLoadFailure::Cause::kOutOfMemory;
    // Not found under its own name; a dependency not found names the
    // dependency, and is a broken installation rather than an absent one.
    if (startsWith(words, std::string(soname) + ": ") && endsWith(words, std::string(": ") + std::strerror(ENOENT)))
        return CodecLoadFailure::Cause::kAbsent;
    return memoryShort ? CodecLoadFailure::Cause::kOutOfMemory : CodecLoadFailure::Cause::kNotLoadable;
}

ReadOutcome CodecLoadFailure::refusal(UnsupportedVariant whenAbsent) const {
    switch (cause) {
        case Cause::kAbsent: return ReadOutcome::unsupported(whenAbsent);
        case Cause::kOutOfMemory: return ReadOutcome::failed(ReadStatus::kOutOfMemory);
        case Cause::kNone:  // not a failure; said as the most general one
        case Cause::kNotLoadable: break;
    }
    ReadOutcome outcome = ReadOutcome::unsupported(UnsupportedVariant::kLibraryNotLoaded);
    outcome.libraryWords = words.c_str();
    return outcome;
}

#ifdef OMBREL_CODECS_LOADED
namespace {

// Whether memory is short now, for a mapping the loader was refused: a
// block larger than any of these libraries spans with its dependencies
// (libheif's, with its encoders and decoders, 28 MB) is asked for,
// untouched, and given back. Under a limit on the address space or strict
// overcommit it is refused as the library's writable mappings were.
bool memoryShortNow() {
    constexpr size_t kProbeBytes = size_t{64} << 20;
    void* block = ::mmap(nullptr, kProbeBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return errno == ENOMEM;
    ::munmap(block, kProbeBytes);
    return false;
}

// The loader's words, naming the library first where they do not
// already (a dependency's failure names only the dependency).
std::string namingTheLibrary(const char* soname, const std::string& words) {
    return words.find(soname) == std::string::npos ? std::string(soname) + ": " + words : words;
}

}  // namespace

CodecLibrary::CodecLibrary(const char* soname, const char* absentSwitch) {
    if (takenAsAbsent(absentSwitch)) {
        failure_ = absentLibrary();
        return;
    }
    handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    available_ = handle_ != nullptr;
    if (available_) return;
    const char* said = ::dlerror();
    const std::string words = said ? said : "";
    failure_ = {causeOfLoadFailure(soname, words, memoryShortNow()), namingTheLibrary(soname, words)};
}

CodecLibrary::~CodecLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* CodecLibrary::address(const char* name) const { return ::dlsym(handle_, name); }

void CodecLibrary::noteMissing() {
    // dlsym's words name the library and the function ("undefined symbol").
    if (complete_) {
        const char* said = ::dlerror();
        failure_ = {CodecLoadFailure::Cause::kNotLoadable, said ? said : ""};
    }
    complete_ = false;
}

bool CodecLibrary::keepIfComplete() {
    if (complete_) handle_ = nullptr;
    return complete_;
}
#else
// The functions are linked: nothing to open, find or keep.
CodecLibrary::CodecLibrary(const char*, const char* absentSwitch) : available_(!takenAsAbsent(absentSwitch)) {
    if (!available_) failure_ = absentLibrary();
}

CodecLibrary::~CodecLibrary() = default;

void* CodecLibrary::address(const char*) const { return nullptr; }

void CodecLibrary::noteMissing() { complete_ = false; }

bool CodecLibrary::keepIfComplete() { return complete_; }
#endif

}  // namespace ombrel
