#include "readers/TiffLibrary.h"

#include "readers/CodecLibrary.h"

namespace ombrel {
namespace {

// Every entry, in the table's order (readers/CodecLibrary.h).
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

// Debian's libtiff6.
constexpr const char* kSoname = "libtiff.so.6";

const TiffFunctions* loadedTable() {
    static TiffFunctions table{};
    CodecLibrary library(kSoname, "OMBREL_TIFF_ABSENT");
    if (!library.available()) return nullptr;
    OMBREL_TIFF_FUNCTIONS(OMBREL_CODEC_FUNCTION)
    if (!library.keepIfComplete()) return nullptr;
    return &table;
}

}  // namespace

const TiffFunctions* tiffFunctions() {
    static const TiffFunctions* const table = loadedTable();
    return table;
}

}  // namespace ombrel
