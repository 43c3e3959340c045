// jpegRead: the file's parameters, then its pixels straight into the
// caller's rows. The functions that call setjmp hold no object with a
// destructor; what they take lives in the codec state and goes in jpegFree.

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>

#include "jpeg/ExifOrientation.h"
#include "jpeg/JpegCodec.h"
#include "jpeg/JpegCodecState.h"

namespace ombrel {
namespace {

int32_t failureOf(const JpegErrorTrap& trap, int32_t otherwise) {
    return trap.outOfMemory ? kJpegOutOfMemory : otherwise;
}

// libjpeg calls this while it reads the image data, with each scan counted
// in input_scan_number. A progressive file may repeat its scans without end,
// each one costing a pass over every coefficient of the picture: past the
// limit the file is refused as damaged data.
void refuseEndlessScans(j_common_ptr cinfo) {
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kJpegMaxScans)
        (*cinfo->err->error_exit)(cinfo);
}

int32_t readHeader(JpegCodecState& s, const ByteSource& source) {
    s.decoder.err = installErrorTrap(s.trap);
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegNotJpeg);
    // Created is set first: destroying a half-created object is harmless.
    s.decoderCreated = true;
    jpeg_create_decompress(&s.decoder);
    s.decoder.mem->max_memory_to_use = kJpegCodecMemoryLimit;
    s.scanLimit.progress_monitor = refuseEndlessScans;
    s.decoder.progress = &s.scanLimit;
    useByteSource(s.decoder, s.input, source);
    // APP1 segments are kept for their EXIF orientation; libjpeg skips
    // every other marker it does not need.
    jpeg_save_markers(&s.decoder, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.decoder, TRUE);
    s.headerRead = true;
    return kJpegOk;
}

int32_t orientationOf(const jpeg_decompress_struct& d) {
    for (jpeg_saved_marker_ptr m = d.marker_list; m != nullptr; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && isExifPayload(m->data, m->data_length))
            return orientationOfExif(m->data, m->data_length);
    return 1;
}

int32_t readParams(JpegProperties& props) {
    JpegCodecState& s = *props.codec;
    if (s.decoderCreated || s.encoderCreated || props.jpegSource == nullptr) return kJpegBadArgument;
    const int32_t result = readHeader(s, *props.jpegSource);
    if (result != kJpegOk) return result;
    props.jpegWidth = static_cast<int32_t>(s.decoder.image_width);
    props.jpegHeight = static_cast<int32_t>(s.decoder.image_height);
    props.jpegChannels = s.decoder.num_components;
    props.jpegOrientation = orientationOf(s.decoder);
    // Never a picture turned the wrong way: without libexif its
    // orientation is not known.
    if (props.jpegOrientation == kExifNotRead) return kJpegExifNotRead;
    return kJpegOk;
}

// The colour-model codes the caller must give for a file of this many channels.
int32_t fileColorFor(int channels) {
    switch (channels) {
        case 1: return kJpegColorGray;
        case 3: return kJpegColorYcbcr;
        default: return kColorOther;
    }
}

bool readsRegion(const JpegProperties& props) { return props.jpegRegionWidth > 0; }

// Whether the region lies in the scaled picture and has its rows' receiver.
bool regionFits(const JpegProperties& props) {
    const int64_t width = jpegScaledSide(props.jpegWidth, props.jpegScaleDenom);
    const int64_t height = jpegScaledSide(props.jpegHeight, props.jpegScaleDenom);
    return props.jpegRegionLeft >= 0 && props.jpegRegionTop >= 0 && props.jpegRegionHeight > 0 &&
           int64_t{props.jpegRegionLeft} + props.jpegRegionWidth <= width &&
           int64_t{props.jpegRegionTop} + props.jpegRegionHeight <= height && props.jpegRegionRow &&
           (props.jpegRegionRowsWanted == nullptr ||
            static_cast<int64_t>(props.jpegRegionRowsWanted->size()) == props.jpegRegionHeight);
}

// Whether the buffer (or the region) fits the file and the scale.
bool bufferFits(const JpegProperties& props) {
    const int64_t rows = dibRowCount(props);
    return props.dibBytes != nullptr && props.dibChannels == 3 && props.dibPadding >= 0 &&
           props.dibWidth == jpegScaledSide(props.jpegWidth, props.jpegScaleDenom) &&
           rows == jpegScaledSide(props.jpegHeight, props.jpegScaleDenom) &&
           (props.dibRowsWanted == nullptr || static_cast<int64_t>(props.dibRowsWanted->size()) == rows);
}

int32_t checkBuffer(const JpegProperties& props, const jpeg_decompress_struct& d) {
    if (!isJpegScaleDenom(props.jpegScaleDenom)) return kJpegBadArgument;
    if (!(readsRegion(props) ? regionFits(props) : bufferFits(props)) ||
        props.jpegWidth != static_cast<int64_t>(d.image_width) ||
        props.jpegHeight != static_cast<int64_t>(d.image_height) ||
        props.jpegColor != fileColorFor(d.num_components))
        return kJpegBadArgument;
    if (props.jpegColor == kColorOther) {
        // CMYK and YCCK need a colour profile to give true colours; libjpeg
        // has no conversion of them to blue-green-red, so we decline them.
        return props.dibColor == kColorOther ? kJpegUnsupported : kJpegBadArgument;
    }
    return props.dibColor == kDibColorBgr ? kJpegOk : kJpegBadArgument;
}

// Whether picture row y (0 at the top) of `height` rows is wanted.
bool wantsRow(const JpegProperties& props, JDIMENSION y, JDIMENSION height) {
    if (props.dibRowsWanted == nullptr) return true;
    const int64_t bufferRow = props.dibHeight < 0 ? int64_t{height} - 1 - y : int64_t{y};
    return (*props.dibRowsWanted)[static_cast<size_t>(bufferRow)];
}

// How many rows from y on (at most `limit`) are all wanted or all not.
JDIMENSION runFrom(const JpegProperties& props, JDIMENSION y, JDIMENSION height, JDIMENSION limit) {
    const bool wanted = wantsRow(props, y, height);
    JDIMENSION n = 1;
    while (n < limit && wantsRow(props, y + n, height) == wanted) ++n;
    return n;
}

// Whether libjpeg's row skipping leaves the rows after a skip exactly as a
// full decode makes them. It does where no component is reduced down, and
// where one is halved down and upsampled smoothly, which keeps neighbouring
// rows at hand. Where libjpeg repeats reduced rows instead (other factors
// down, or 4:2:0 with at most two chroma columns) the rows after a skip come
// out wrong, so there every row is decoded. So they do where blocks stand
// more than two rows a sample, even for a single component. Scaled by the
// DCT, skipping is exact only where no component is reduced at all.
bool skipsExactly(const jpeg_decompress_struct& d, unsigned int scaleDenom) {
    if (d.max_v_samp_factor > 2) return false;
    for (int i = 0; i < d.num_components; ++i) {
        const jpeg_component_info& c = d.comp_info[i];
        if (scaleDenom != 1 && (c.v_samp_factor != d.max_v_samp_factor || c.h_samp_factor != d.max_h_samp_factor))
            return false;
        if (c.v_samp_factor == d.max_v_samp_factor) continue;
        const bool halvedDown = 2 * c.v_samp_factor == d.max_v_samp_factor;
        const bool smoothAcross = c.h_samp_factor == d.max_h_samp_factor ||
                                  (2 * c.h_samp_factor == d.max_h_samp_factor && c.downsampled_width > 2);
        if (!halvedDown || !smoothAcross) return false;
    }
    return true;
}

void startDecoding(JpegCodecState& s, const JpegProperties& props) {
    jpeg_decompress_struct& d = s.decoder;
    d.out_color_space = JCS_EXT_BGR;
    d.scale_num = 1;
    d.scale_denom = static_cast<unsigned int>(props.jpegScaleDenom);
    s.multiScan = jpeg_has_multiple_scans(&d);
    jpeg_start_decompress(&d);
}

// After the last row: whether the file ended without damage.
int32_t finishDecoding(JpegCodecState& s) {
    jpeg_decompress_struct& d = s.decoder;
    jpeg_finish_decompress(&d);
    // A multi-scan file is read whole before the first row comes out; when it
    // ends early, scans are missing and the rows lack detail or colour. The
    // arithmetic decoder, unlike the Huffman one, takes the missing data for
    // zeros without a warning of its own, so for it an early end is damage
    // whatever the number of scans.
    if (s.trap.endedEarly && (s.multiScan || d.arith_code)) return kJpegCorrupt;
    return kJpegOk;
}

// Decodes the wanted rows; row y of the picture (0 at the top) goes to
// top + y * step.
int32_t decodeRows(JpegCodecState& s, const JpegProperties& props, uint8_t* top, std::ptrdiff_t step) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    startDecoding(s, props);
    const JDIMENSION height = d.output_height;
    // The buffer was sized by jpegScaledSide; libjpeg must agree.
    if (d.output_width != static_cast<JDIMENSION>(props.dibWidth) ||
        int64_t{height} != dibRowCount(props))
        return kJpegBadArgument;
    // Rows that are not wanted but must be decoded go to a row of the
    // decoder's own. The last row always is decoded: skipping to the end
    // would leave the rest of the entropy-coded data unread, and damage
    // there unnoticed.
    const bool skipping = props.dibRowsWanted != nullptr && skipsExactly(d, d.scale_denom);
    JSAMPROW spareRow = nullptr;
    if (props.dibRowsWanted != nullptr)
        spareRow = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                          d.output_width * static_cast<JDIMENSION>(d.output_components), 1)[0];
    JSAMPROW rows[kRowsPerCall];
    while (d.output_scanline < height) {
        const JDIMENSION y = d.output_scanline;
        if (wantsRow(props, y, height)) {
            const JDIMENSION count = runFrom(props, y, height, std::min<JDIMENSION>(kRowsPerCall, height - y));
            for (JDIMENSION i = 0; i < count; ++i) rows[i] = top + static_cast<std::ptrdiff_t>(y + i) * step;
            jpeg_read_scanlines(&d, rows, count);
        } else if (!skipping || y == height - 1) {
            jpeg_read_scanlines(&d, &spareRow, 1);
        } else {
            const JDIMENSION skip = runFrom(props, y, height, height - 1 - y);
            if (jpeg_skip_scanlines(&d, skip) != skip) return kJpegCorrupt;
        }
    }
    return finishDecoding(s);
}

// Whether row y of the picture (0 at the top) is a wanted row of the region.
bool wantsRegionRow(const JpegProperties& props, JDIMENSION y) {
    const int64_t row = int64_t{y} - props.jpegRegionTop;
    if (row < 0 || row >= props.jpegRegionHeight) return false;
    return props.jpegRegionRowsWanted == nullptr || (*props.jpegRegionRowsWanted)[static_cast<size_t>(row)];
}

// The picture row of the region's last wanted row.
JDIMENSION lastRegionRowWanted(const JpegProperties& props) {
    int64_t row = props.jpegRegionHeight - 1;
    if (props.jpegRegionRowsWanted != nullptr)
        while (row > 0 && !(*props.jpegRegionRowsWanted)[static_cast<size_t>(row)]) --row;
    return static_cast<JDIMENSION>(props.jpegRegionTop + row);
}

JDIMENSION regionRunFrom(const JpegProperties& props, JDIMENSION y, JDIMENSION limit) {
    const bool wanted = wantsRegionRow(props, y);
    JDIMENSION n = 1;
    while (n < limit && wantsRegionRow(props, y + n) == wanted) ++n;
    return n;
}

// The columns of the picture that libjpeg decodes for the region. It starts
// them on a boundary of its blocks of columns (jpeg_crop_scanline) and
// treats their first and last as the picture's edges: there its smooth
// upsampling of the chroma repeats the edge sample where a full decode would
// blend in the neighbour. So the columns reach a whole block of columns
// beyond each side of the region wherever the picture goes on, and the
// region's own pixels come out as a full decode makes them.
struct DecodedColumns {
    JDIMENSION first;
    JDIMENSION count;
};
DecodedColumns columnsForRegion(const jpeg_decompress_struct& d, const JpegProperties& props) {
    const JDIMENSION blockWidth = static_cast<JDIMENSION>(d.min_DCT_scaled_size * d.max_h_samp_factor);
    const JDIMENSION margin = std::max<JDIMENSION>(blockWidth, 2);
    const JDIMENSION left = static_cast<JDIMENSION>(props.jpegRegionLeft);
    const JDIMENSION right = left + static_cast<JDIMENSION>(props.jpegRegionWidth);
    const JDIMENSION first = left > margin ? left - margin : 0;
    const JDIMENSION end = d.output_width - right > margin ? right + margin : d.output_width;
    return {first, end - first};
}

// Decodes the region's wanted rows and hands each to jpegRegionRow. Rows
// outside are skipped where libjpeg skips exactly, as in decodeRows; the
// last row of the picture is always decoded, so that the entropy-coded data
// is read to its end and damage anywhere fails the read.
int32_t decodeRegion(JpegCodecState& s, const JpegProperties& props) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    startDecoding(s, props);
    const JDIMENSION height = d.output_height;
    if (int64_t{props.jpegRegionLeft} + props.jpegRegionWidth > int64_t{d.output_width} ||
        int64_t{props.jpegRegionTop} + props.jpegRegionHeight > int64_t{height})
        return kJpegBadArgument;
    DecodedColumns columns = columnsForRegion(d, props);
    // Chroma a quarter across (4:1:1, 4:1:0), decoded scaled, comes out of a
    // crop with other pixels than out of a full decode (the tests show it).
    // Such files are rare: for them every column is decoded.
    if (columns.count < d.output_width && d.max_h_samp_factor <= 2)
        jpeg_crop_scanline(&d, &columns.first, &columns.count);
    else
        columns = {0, d.output_width};
    // libjpeg may start the columns further left; the region starts here
    // in each decoded row.
    const size_t regionOffset = 3 * static_cast<size_t>(static_cast<JDIMENSION>(props.jpegRegionLeft) - columns.first);
    const bool skipping = skipsExactly(d, d.scale_denom);
    JSAMPARRAY rows = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                             d.output_width * static_cast<JDIMENSION>(d.output_components),
                                             kRowsPerCall);
    const JDIMENSION endOfRows = props.jpegRegionStopsEarly ? lastRegionRowWanted(props) + 1 : height;
    while (d.output_scanline < height) {
        const JDIMENSION y = d.output_scanline;
        if (y >= endOfRows) return kJpegOk;
        if (wantsRegionRow(props, y)) {
            const JDIMENSION count = regionRunFrom(props, y, std::min<JDIMENSION>(kRowsPerCall, height - y));
            const JDIMENSION read = jpeg_read_scanlines(&d, rows, count);
            for (JDIMENSION i = 0; i < read; ++i)
                props.jpegRegionRow(static_cast<int32_t>(y + i) - props.jpegRegionTop, rows[i] + regionOffset);
        } else if (!skipping || y == height - 1) {
            jpeg_read_scanlines(&d, rows, 1);
        } else {
            const JDIMENSION skip = regionRunFrom(props, y, height - 1 - y);
            if (jpeg_skip_scanlines(&d, skip) != skip) return kJpegCorrupt;
        }
    }
    return finishDecoding(s);
}

// Rows passed over are skipped or decoded only when a row after them is
// wanted, so that a run of them is skipped at once.
void catchUpRows(JpegCodecState& s, JDIMENSION upTo) {
    jpeg_decompress_struct& d = s.decoder;
    while (d.output_scanline < upTo) {
        if (s.rowsSkipExactly) {
            const JDIMENSION skip = upTo - d.output_scanline;
            if (jpeg_skip_scanlines(&d, skip) != skip) (*d.err->error_exit)(reinterpret_cast<j_common_ptr>(&d));
        } else {
            jpeg_read_scanlines(&d, &s.spareRow, 1);
        }
    }
    s.rowsPassed = 0;
}

int32_t startRows(JpegCodecState& s, const JpegProperties& props) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    startDecoding(s, props);
    s.rowsSkipExactly = skipsExactly(d, d.scale_denom);
    s.spareRow = (*d.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&d), JPOOL_IMAGE,
                                        d.output_width * static_cast<JDIMENSION>(d.output_components), 1)[0];
    s.readingRows = true;
    return kJpegOk;
}

int32_t decodeNextRow(JpegCodecState& s, uint8_t* row) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    catchUpRows(s, d.output_scanline + s.rowsPassed);
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&d, rows, 1) != 1) return kJpegCorrupt;
    return kJpegOk;
}

// The last row is always decoded, so that the data is read to its end.
int32_t finishRows(JpegCodecState& s) {
    jpeg_decompress_struct& d = s.decoder;
    if (setjmp(s.trap.jump)) return failureOf(s.trap, kJpegCorrupt);
    if (d.output_scanline < d.output_height) {
        catchUpRows(s, d.output_height - 1);
        jpeg_read_scanlines(&d, &s.spareRow, 1);
    }
    return finishDecoding(s);
}

int32_t readImage(JpegProperties& props) {
    JpegCodecState& s = *props.codec;
    if (!s.headerRead || s.imageRead) return kJpegBadArgument;
    const int32_t fit = checkBuffer(props, s.decoder);
    if (fit != kJpegOk) return fit;
    s.imageRead = true;
    if (readsRegion(props)) return decodeRegion(s, props);
    const RowLayout layout = rowLayoutOf(props);
    return decodeRows(s, props, layout.top, layout.step);
}

}  // namespace

int32_t jpegRead(JpegProperties& props, JpegRead what) {
    if (!props.codec) return kJpegNotInitialised;
    switch (what) {
        case JpegRead::Params: return readParams(props);
        case JpegRead::WholeImage: return readImage(props);
        case JpegRead::Rows: break;
    }
    JpegCodecState& s = *props.codec;
    if (!s.headerRead || s.imageRead || props.jpegScaleDenom != 1) return kJpegBadArgument;
    // The buffer is one row.
    if (props.dibChannels != 3 || props.dibColor != kDibColorBgr || props.dibWidth != props.jpegWidth ||
        props.jpegWidth != static_cast<int64_t>(s.decoder.image_width) ||
        props.jpegHeight != static_cast<int64_t>(s.decoder.image_height) ||
        props.jpegColor != fileColorFor(s.decoder.num_components))
        return props.jpegColor == kColorOther && fileColorFor(s.decoder.num_components) == kColorOther
                   ? kJpegUnsupported
                   : kJpegBadArgument;
    s.imageRead = true;
    return startRows(s, props);
}

int32_t jpegReadRow(JpegProperties& props, uint8_t* row) {
    if (!props.codec) return kJpegNotInitialised;
    JpegCodecState& s = *props.codec;
    if (!s.readingRows || s.decoder.output_scanline + s.rowsPassed >= s.decoder.output_height)
        return kJpegBadArgument;
    if (row == nullptr) {
        ++s.rowsPassed;
        return kJpegOk;
    }
    return decodeNextRow(s, row);
}

int32_t jpegFinishRows(JpegProperties& props) {
    if (!props.codec) return kJpegNotInitialised;
    JpegCodecState& s = *props.codec;
    if (!s.readingRows || s.decoder.output_scanline + s.rowsPassed != s.decoder.output_height)
        return kJpegBadArgument;
    s.readingRows = false;
    return finishRows(s);
}

bool jpegRegionPassesRowsCheaply(const JpegProperties& props) {
    if (!props.codec || !props.codec->headerRead || props.codec->imageRead) return false;
    jpeg_decompress_struct& d = props.codec->decoder;
    return !jpeg_has_multiple_scans(&d) && isJpegScaleDenom(props.jpegScaleDenom) &&
           skipsExactly(d, static_cast<unsigned int>(props.jpegScaleDenom));
}

bool jpegPassesRowsCheaply(const JpegProperties& props) {
    if (!props.codec || !props.codec->readingRows) return false;
    return props.codec->rowsSkipExactly && !props.codec->multiScan;
}

}  // namespace ombrel
