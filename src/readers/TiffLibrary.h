#pragma once
// The libtiff functions the TIFF reader calls, through one table.
//
// libtiff brings its compressors (zstd, lzma, jbig, deflate, Lerc and with
// it libstdc++): on Linux it is loaded on the first TIFF file
// (libraries/CodecLibrary.h), and where it is not installed such a file is
// refused with what to install. The static Windows build links it.
// Internal to readers/.

#include <tiffio.h>

#include "libraries/CodecLibrary.h"

namespace ombrel {

struct TiffFunctions {
    decltype(&TIFFSetTagExtender) setTagExtender;
    decltype(&TIFFClientOpenExt) clientOpenExt;
    decltype(&TIFFClose) close;
    decltype(&TIFFClientdata) clientdata;
    decltype(&TIFFGetReadProc) getReadProc;
    decltype(&TIFFAccessTagMethods) accessTagMethods;
    decltype(&TIFFOpenOptionsAlloc) openOptionsAlloc;
    decltype(&TIFFOpenOptionsFree) openOptionsFree;
    decltype(&TIFFOpenOptionsSetMaxSingleMemAlloc) openOptionsSetMaxSingleMemAlloc;
    decltype(&TIFFOpenOptionsSetErrorHandlerExtR) openOptionsSetErrorHandlerExtR;
    decltype(&TIFFOpenOptionsSetWarningHandlerExtR) openOptionsSetWarningHandlerExtR;
    decltype(&TIFFGetField) getField;
    decltype(&TIFFGetFieldDefaulted) getFieldDefaulted;
    decltype(&TIFFIsTiled) isTiled;
    decltype(&TIFFNumberOfStrips) numberOfStrips;
    decltype(&TIFFGetStrileOffset) getStrileOffset;
    decltype(&TIFFGetStrileByteCount) getStrileByteCount;
    decltype(&TIFFScanlineSize64) scanlineSize64;
    decltype(&TIFFStripSize64) stripSize64;
    decltype(&TIFFTileSize64) tileSize64;
    decltype(&TIFFTileRowSize64) tileRowSize64;
    decltype(&TIFFReadScanline) readScanline;
    decltype(&TIFFReadTile) readTile;
    decltype(&TIFFRGBAImageOK) rgbaImageOK;
    decltype(&TIFFRGBAImageBegin) rgbaImageBegin;
    decltype(&TIFFRGBAImageGet) rgbaImageGet;
    decltype(&TIFFRGBAImageEnd) rgbaImageEnd;
};

// The table, made on the first call (thread-safe; the library stays
// loaded for the rest of the process); none when the library cannot be
// loaded, or lacks a function, and then why (libraries/CodecLibrary.h).
// With OMBREL_TIFF_ABSENT set to 1 in the environment it is taken as not
// installed, so that what the user then reads can be tested.
const LoadedCodec<TiffFunctions>& tiffLibrary();
inline const TiffFunctions* tiffFunctions() { return tiffLibrary().functions; }

// The table, for the reader's steps after its entry found tiffFunctions()
// there.
inline const TiffFunctions& libtiff() { return *tiffFunctions(); }

}  // namespace ombrel
