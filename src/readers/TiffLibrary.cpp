/*
 * Builds the table of libtiff entry points that the TIFF reader calls through. One macro lists the
 * pairs of table field and libtiff function, `fill` expands that list over a table, and
 * `tiffLibrary` passes `fill` to the shared codec loader and keeps what comes back.
 */
#include "readers/TiffLibrary.h"

#include "libraries/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (libraries/CodecLibrary.h).
#define OMBREL_TIFF_FUNCTIONS(entry)                                                          \
    entry(setTagExtender, TIFFSetTagExtender) entry(clientOpenExt, TIFFClientOpenExt)         \
    entry(close, TIFFClose) entry(clientdata, TIFFClientdata)                                 \
    entry(getReadProc, TIFFGetReadProc) entry(accessTagMethods, TIFFAccessTagMethods)         \
    entry(openOptionsAlloc, TIFFOpenOptionsAlloc) entry(openOptionsFree, TIFFOpenOptionsFree) \
    entry(openOptionsSetMaxSingleMemAlloc, TIFFOpenOptionsSetMaxSingleMemAlloc)               \
    entry(openOptionsSetErrorHandlerExtR, TIFFOpenOptionsSetErrorHandlerExtR)                 \
    entry(openOptionsSetWarningHandlerExtR, TIFFOpenOptionsSetWarningHandlerExtR)             \
    entry(getField, TIFFGetField) entry(getFieldDefaulted, TIFFGetFieldDefaulted)             \
    entry(isTiled, TIFFIsTiled) entry(numberOfStrips, TIFFNumberOfStrips)                     \
    entry(getStrileOffset, TIFFGetStrileOffset)                                               \
    entry(getStrileByteCount, TIFFGetStrileByteCount)                                         \
    entry(scanlineSize64, TIFFScanlineSize64) entry(stripSize64, TIFFStripSize64)             \
    entry(tileSize64, TIFFTileSize64) entry(tileRowSize64, TIFFTileRowSize64)                 \
    entry(readScanline, TIFFReadScanline) entry(readTile, TIFFReadTile)                       \
    entry(rgbaImageOK, TIFFRGBAImageOK) entry(rgbaImageBegin, TIFFRGBAImageBegin)             \
    entry(rgbaImageGet, TIFFRGBAImageGet) entry(rgbaImageEnd, TIFFRGBAImageEnd)

void fill([[maybe_unused]] CodecLibrary& library, TiffFunctions& table) {
    // The list applies the macro it is given to each pair, so its first entry becomes
    // OMBREL_CODEC_FUNCTION(setTagExtender, TIFFSetTagExtender). A new function needs both a field
    // in TiffFunctions and a pair in the list.
    OMBREL_TIFF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
}

}  // namespace

// The static keeps a failure as well as a success: a libtiff installed after a failed first call
// is not noticed until the process starts again.
const LoadedCodec<TiffFunctions>& tiffLibrary() {
    // Debian's libtiff6.
    static const LoadedCodec<TiffFunctions> loaded =
        loadedCodec<TiffFunctions>("libtiff.so.6", "OMBREL_TIFF_ABSENT", fill);
    return loaded;
}

}  // namespace ombrel
