#pragma once
// A codec library that only some files need (libpng, libwebp, libheif,
// libtiff), reached through a table of its functions.
//
// Mapping such a library and binding its symbols costs every start of the
// programs, whatever they then read: on Linux (OMBREL_CODECS_LOADED) the
// table is filled on the first file of its kind, by dlopen of the library
// under its fixed soname, found through the system loader's paths only.
// Where it is not installed there is no table, and the file is refused with
// a message that says what to install. Elsewhere (the static Windows build,
// the wasm module) the table holds the linked functions themselves.
//
// A library's file lists its functions once, as entry(field, name), fills
// its table with them and makes it once for the process:
//
//     void fill([[maybe_unused]] CodecLibrary& library, TiffFunctions& table) {
//         OMBREL_TIFF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
//     }
//     const TiffFunctions* tiffFunctions() {
//         static const TiffFunctions* const table =
//             loadedTable<TiffFunctions>("libtiff.so.6", "OMBREL_TIFF_ABSENT", fill);
//         return table;
//     }

namespace ombrel {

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

    // The library's function of that name into `function`; a missing one
    // makes the library incomplete.
    template <class Function>
    void find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(address(name));
        complete_ = complete_ && function != nullptr;
    }

    // Whether every function was found; the library then stays loaded for
    // the rest of the process (the table points into it, and the library's
    // own state, as libheif's decoder plugins, lives there).
    bool keepIfComplete();

private:
    void* address(const char* name) const;

    void* handle_ = nullptr;
    bool available_ = false;
    bool complete_ = true;
};

// The table `fill` makes from the library, which then stays loaded; null
// when the library is taken as absent, cannot be loaded or lacks a
// function. Called once for each kind of table (its table is this
// function's own).
template <class Table>
const Table* loadedTable(const char* soname, const char* absentSwitch, void (*fill)(CodecLibrary&, Table&)) {
    static Table table{};
    CodecLibrary library(soname, absentSwitch);
    if (!library.available()) return nullptr;
    fill(library, table);
    if (!library.keepIfComplete()) return nullptr;
    return &table;
}

}  // namespace ombrel

// One entry of a table, in a fill function of `library` and `table`:
// found by name in the loaded library, or the linked function's address.
#ifdef OMBREL_CODECS_LOADED
#define OMBREL_CODEC_FUNCTION(field, name) library.find(table.field, #name);
#else
#define OMBREL_CODEC_FUNCTION(field, name) table.field = &name;
#endif
