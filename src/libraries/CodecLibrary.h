#pragma once
// A codec library that only some files need (libexif, libpng, libwebp,
// libheif, libtiff), reached through a table of its functions.
//
// Mapping such a library and binding its symbols costs every start of the
// programs, whatever they then read: on Linux (OMBREL_CODECS_LOADED) the
// table is filled on the first file that needs it, by dlopen of the library
// under its fixed soname, found through the system loader's paths only.
// Where it cannot be had there is no table, and the file is refused for
// the cause the loader gave: with what to install where the library is not
// installed, as a memory failure where memory was short, and otherwise
// with the loader's own words (a damaged or incompatible file, a missing
// dependency, a function the library lacks). Elsewhere (the static Windows
// build, the wasm module) the table holds the linked functions themselves.
//
// A library's file lists its functions once, as entry(field, name), fills
// its table with them and makes it once for the process:
//
//     void fill([[maybe_unused]] CodecLibrary& library, TiffFunctions& table) {
//         OMBREL_TIFF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
//     }
//     const LoadedCodec<TiffFunctions>& tiffLibrary() {
//         static const LoadedCodec<TiffFunctions> loaded =
//             loadedCodec<TiffFunctions>("libtiff.so.6", "OMBREL_TIFF_ABSENT", fill);
//         return loaded;
//     }

#include <string>

#include "image/ReadOutcome.h"

namespace ombrel {

// Why a library could not be had.
struct CodecLoadFailure {
    enum class Cause {
        kNone,         // it was loaded
        kAbsent,       // not installed: the loader found no file of its name
        kOutOfMemory,  // memory could not be had for it
        kNotLoadable,  // anything else; `words` says what
    };
    Cause cause = Cause::kNone;
    // For kNotLoadable: the loader's words, which name the library (or the
    // dependency of it that failed, after the library's own name).
    std::string words;

    // What a file that needs the library comes to: `whenAbsent` where it is
    // not installed. The outcome points into `words`, which must outlive it
    // (the failure of a table is kept for the process).
    ReadOutcome refusal(UnsupportedVariant whenAbsent) const;
};

// The cause of a failed dlopen of `soname`, from the loader's words
// (dlerror) and whether memory is short now. The loader says why only
// for some failures: a file not found or an allocation of its own that
// failed name their error, a mapping refused for want of address space
// does not, which `memoryShort` then tells.
CodecLoadFailure::Cause causeOfLoadFailure(const char* soname, const std::string& words, bool memoryShort);

class CodecLibrary {
public:
    // Opens the library by its bare soname: dlopen then searches only the
    // loader's own paths (its cache and the system folders; LD_LIBRARY_PATH
    // as for any library the program links), never the working folder.
    // With the environment variable `absentSwitch` set to 1 the library is
    // taken as not installed, so that what the user then reads can be
    // tested.
    CodecLibrary(const char* soname, const char* absentSwitch);
    // Closes the library unless it was kept.
    ~CodecLibrary();
    CodecLibrary(const CodecLibrary&) = delete;
    CodecLibrary& operator=(const CodecLibrary&) = delete;

    bool available() const { return available_; }
    // Why the library is not available, or lacks a function.
    const CodecLoadFailure& failure() const { return failure_; }

    // The library's function of that name into `function`; a missing one
    // makes the library incomplete.
    template <class Function>
    void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(address(name));
        if (!function) noteMissing();
    }

    // Whether every function was found; the library then stays loaded for
    // the rest of the process (the table points into it, and the library's
    // own state, as libheif's decoder plugins, lives there).
    bool keepIfComplete();

private:
    void* address(const char* name) const;
    // A function not found: the library is incomplete, in the loader's
    // words for the first one.
    void noteMissing();

    void* handle_ = nullptr;
    bool available_ = false;
    bool complete_ = true;
    CodecLoadFailure failure_;
};

// A library's table, or why there is none.
template <class Table>
struct LoadedCodec {
    const Table* functions = nullptr;  // null when the library could not be had
    CodecLoadFailure failure;
};

// The table `fill` makes from the library, which then stays loaded; no
// table when the library is taken as absent, cannot be loaded or lacks a
// function. Called once for each kind of table (its table is this
// function's own).
template <class Table>
LoadedCodec<Table> loadedCodec(const char* soname, const char* absentSwitch, void (*fill)(CodecLibrary&, Table&)) {
    static Table table{};
    CodecLibrary library(soname, absentSwitch);
    if (library.available()) fill(library, table);
    if (!library.available() || !library.keepIfComplete()) return {nullptr, library.failure()};
    return {&table, {}};
}

}  // namespace ombrel

// One entry of a table, in a fill function of `library` and `table`:
// found by name in the loaded library, or the linked function's address.
#ifdef OMBREL_CODECS_LOADED
#define OMBREL_CODEC_FUNCTION(field, name) library.find(table.field, #name);
#else
#define OMBREL_CODEC_FUNCTION(field, name) table.field = &name;
#endif
