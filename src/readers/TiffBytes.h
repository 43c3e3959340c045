#pragma once
// A TIFF file's bytes in memory (a copy of a file's), opened by libtiff through its
// client procedures. Internal to readers/.
//
// libtiff reads a file it opens by name or descriptor through a mapping of
// the file: when another program cuts the file short meanwhile, the first
// page past the new end raises SIGBUS. A copy in memory cannot change under
// the read, and libtiff takes it as the mapping it reads pixels from (it
// needs one: in 4.5.0 it refuses every uncompressed tile read through its
// own buffer).

#include <tiffio.h>

#include <cstdint>
#include <vector>

namespace ombrel {

struct TiffBytes {
    const uint8_t* data = nullptr;
    uint64_t size = 0;
    uint64_t position = 0;
    // A read that asked for bytes past the end of the file.
    bool readPastEnd = false;
    // The Photometric value the page's directory gave, before libtiff's own
    // guesses replace it (a palette page without its colour map becomes a
    // grey one); 0 when the directory gave none.
    uint16_t claimedPhotometric = 0;
    // libtiff's own procedure that sets the page's tags, which ours calls.
    TIFFVSetMethod setTag = nullptr;
};

// Opens the bytes, which must outlive the TIFF: `mapped`, libtiff reads them
// in place; otherwise every read goes through the client procedures, which
// note a read past the end. Null when libtiff refuses the file.
TIFF* openTiffBytes(TiffBytes& file, const char* name, bool mapped, TIFFOpenOptions* options);

}  // namespace ombrel
