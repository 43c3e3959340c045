#pragma once
// A TIFF file's bytes as libtiff reads them, through its client procedures.
// Internal to readers/.
//
// libtiff reads a file it opens by name or descriptor through a mapping of
// the file: when another program cuts the file short meanwhile, the first
// page past the new end raises SIGBUS. Through the procedures it reads
// either bytes in memory, which cannot change under the read and which
// libtiff takes as the mapping it reads pixels from (a tiled page needs
// one: through its own buffer libtiff 4.5.0 refuses uncompressed tiles of
// the usual 16-pixel sides), or a
// file where it lies, each read of libtiff's a read of the file (a cut
// there is a short read, which libtiff refuses).

#include <tiffio.h>

#include <cstdint>
#include <vector>

#include "image/ByteSource.h"

namespace ombrel {

struct TiffBytes {
    // The bytes in memory; null: every read goes to `source`.
    const uint8_t* data = nullptr;
    const ByteSource* source = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    // A read that asked for bytes past the end of the file, or found the
    // file's end before them (it was cut short meanwhile).
    bool readPastEnd = false;
    // The errno of a read of `source` that the device failed; 0 when none.
    int deviceError = 0;
    // The Photometric value the page's directory gave, before libtiff's own
    // guesses replace it (a palette page without its colour map becomes a
    // grey one); 0 when the directory gave none.
    uint16_t claimedPhotometric = 0;
    // libtiff's own procedure that sets the page's tags, which ours calls.
    TIFFVSetMethod setTag = nullptr;
};

// Opens the bytes, which (or whose source) must outlive the TIFF: `mapped`
// (only with `data`), libtiff reads them in place; otherwise every read goes
// through the client procedures, which note a read past the end. Null when
// libtiff refuses the file.
TIFF* openTiffBytes(TiffBytes& file, const char* name, bool mapped, TIFFOpenOptions* options);

}  // namespace ombrel
