#pragma once
// The codec's working state between initialise and free. Internal to jpeg/.
//
// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back to the setjmp of the codec function that made the call;
// every such function is plain C-style code (no object with a destructor
// lives across the setjmp), and what it had taken is released by jpegFree.

#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "jpeg/JpegProperties.h"

namespace ombrel {

struct JpegErrorTrap {
    jpeg_error_mgr manager;  // first, so a j_common_ptr's err leads back here
    std::jmp_buf jump;
    bool endedEarly;         // the file ended before its end-of-image marker
    bool outOfMemory;
};

// Installs the trap as the error manager of a libjpeg object.
jpeg_error_mgr* installErrorTrap(JpegErrorTrap& trap);

// libjpeg's source of the file's bytes, read from a byte source a chunk at
// a time (jpeg/JpegSource.cpp). At the end of the bytes it warns
// (JWRN_JPEG_EOF) and gives an end-of-image marker, as libjpeg's own file
// source does, so that the decoder judges an early end the same way.
constexpr size_t kJpegSourceChunk = 16384;
struct JpegSourceReader {
    jpeg_source_mgr manager;  // first, so that cinfo->src leads back here
    const ByteSource* source;
    int64_t position;
    bool startOfFile;
    JOCTET chunk[kJpegSourceChunk];
};
void useByteSource(jpeg_decompress_struct& decoder, JpegSourceReader& reader, const ByteSource& source);

struct JpegCodecState {
    JpegErrorTrap trap{};
    jpeg_decompress_struct decoder{};
    bool decoderCreated = false;
    bool headerRead = false;
    bool imageRead = false;
    bool multiScan = false;  // the file's image comes in more than one scan
    // Reading a row at a time (jpegReadRow): rows passed over and not yet
    // skipped or decoded, whether libjpeg skips them exactly, and the row
    // they are decoded into where it does not.
    bool readingRows = false;
    unsigned int rowsPassed = 0;
    bool rowsSkipExactly = false;
    JSAMPROW spareRow = nullptr;
    jpeg_progress_mgr scanLimit{};  // refuses files of more than kJpegMaxScans scans
    JpegSourceReader input{};
    jpeg_compress_struct encoder{};
    bool encoderCreated = false;
    // The encoder's output, grown with realloc by our destination (jpegEncode);
    // the deleter frees it, whichever way the encoding ended.
    jpeg_destination_mgr destination{};
    unsigned char* encoded = nullptr;
    size_t encodedCapacity = 0;
    size_t encodedBytes = 0;
};

// Rows handed to libjpeg per call; it takes or gives a few at a time.
constexpr int kRowsPerCall = 16;

// The buffer's row count, whichever way its rows run.
inline int64_t dibRowCount(const JpegProperties& props) {
    return props.dibHeight < 0 ? -int64_t{props.dibHeight} : props.dibHeight;
}

// Where the buffer's rows are: row y of the picture (0 at the top) starts at
// top + y * step.
struct RowLayout {
    uint8_t* top;
    std::ptrdiff_t step;
};
RowLayout rowLayoutOf(const JpegProperties& props);

}  // namespace ombrel
