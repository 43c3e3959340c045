// libjpeg's source manager over a byte source. It behaves as libjpeg's own
// file source: a chunk read at a time, an empty input an error, and at the
// end of the bytes a warning and an end-of-image marker, so that a file
// whose data is complete but whose marker is missing still reads, and the
// decoder judges a real early end (jpeg/JpegErrorTrap.cpp).

#include <algorithm>

#include "image/ByteSource.h"
#include "jpeg/JpegCodecState.h"

// After jpeglib.h, whose configuration decides which codes exist.
#include <jerror.h>

namespace ombrel {
namespace {

JpegSourceReader& readerOf(j_decompress_ptr cinfo) {
    // The manager is the reader's first member.
    return *reinterpret_cast<JpegSourceReader*>(cinfo->src);
}

void startSource(j_decompress_ptr cinfo) { readerOf(cinfo).startOfFile = true; }

boolean fillChunk(j_decompress_ptr cinfo) {
    JpegSourceReader& r = readerOf(cinfo);
    const int64_t left = std::max<int64_t>(r.source->size() - r.position, 0);
    size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kJpegSourceChunk)));
    // A device error or bytes cut short meanwhile end the input as its end
    // does: the decoder refuses what it then lacks.
    if (count > 0 && !r.source->readAt(r.position, r.chunk, count)) count = 0;
    if (count == 0) {
        if (r.startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        WARNMS(cinfo, JWRN_JPEG_EOF);
        r.chunk[0] = 0xFF;
        r.chunk[1] = JPEG_EOI;
        count = 2;
    } else {
        r.position += static_cast<int64_t>(count);
    }
    r.manager.next_input_byte = r.chunk;
    r.manager.bytes_in_buffer = count;
    r.startOfFile = false;
    return TRUE;
}

void skipBytes(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr& m = readerOf(cinfo).manager;
    while (count > static_cast<long>(m.bytes_in_buffer)) {
        count -= static_cast<long>(m.bytes_in_buffer);
        fillChunk(cinfo);
    }
    m.next_input_byte += count;
    m.bytes_in_buffer -= static_cast<size_t>(count);
}

void endSource(j_decompress_ptr) {}

}  // namespace

void useByteSource(jpeg_decompress_struct& decoder, JpegSourceReader& reader, const ByteSource& source) {
    reader.manager.init_source = startSource;
    reader.manager.fill_input_buffer = fillChunk;
    reader.manager.skip_input_data = skipBytes;
    reader.manager.resync_to_restart = jpeg_resync_to_restart;
    reader.manager.term_source = endSource;
    reader.manager.next_input_byte = nullptr;
    reader.manager.bytes_in_buffer = 0;
    reader.source = &source;
    reader.position = 0;
    reader.startOfFile = true;
    decoder.src = &reader.manager;
}

}  // namespace ombrel
