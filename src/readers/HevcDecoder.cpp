/*
 * Gives libheif an HEVC decoder made of libde265 calls that run in the calling thread.
 * offerHevcDecoder registers a table of callbacks once; for a picture, libheif then makes a
 * decoder, sets its strictness, pushes the coded data, asks for the picture and frees the decoder.
 * An HevcDecoding, handed about as a void pointer, carries the state between these calls. Decoding
 * copies libde265's planes and colour description into a new libheif picture, and a memory failure
 * thrown on the way is turned into a libheif error.
 */
#include "readers/HevcDecoder.h"

#include <libheif/heif_plugin.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "readers/De265Library.h"
#include "readers/HeifLibrary.h"

namespace ombrel {
namespace {

// Above libheif's libde265 decoder (100), so that libheif takes this one
// for every HEVC picture.
constexpr int kPriority = 110;

// A heif_error holds a bare pointer to its message, so the text must outlive every error returned:
// hence static storage.
const char kNoMessage[] = "";

// Owned by libheif from newDecoder until freeDecoder. Damage to the colour description is only a
// warning while strict is false.
struct HevcDecoding {
    de265_decoder_context* context = nullptr;
    bool strict = false;
};

heif_error ok() { return {heif_error_Ok, heif_suberror_Unspecified, kNoMessage}; }
heif_error memoryFailed() { return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, kNoMessage}; }
heif_error cutShort() { return {heif_error_Decoder_plugin_error, heif_suberror_End_of_data, kNoMessage}; }

// Both tables exist once this decoder is registered.
const HeifFunctions& heif() { return *heifFunctions(); }
// Dereferenced unchecked: offerHevcDecoder tests for the table before it registers anything that
// calls this.
const De265Functions& de265() { return *de265Functions(); }

const char* pluginName() { return "libde265 HEVC decoder, in the calling thread"; }

void initPlugin() { de265().init(); }

void deinitPlugin() { de265().free(); }

// Zero declines the format, so AV1 pictures go to libheif's other decoders.
int supportsFormat(heif_compression_format format) { return format == heif_compression_HEVC ? kPriority : 0; }

// libde265 allocates with new: its std::bad_alloc goes no further than
// here, where libheif, which lets it out through its C functions, would
// never tell it as a memory failure.
template <typename Step>
heif_error withinMemory(Step step) {
    try {
        return step();
    } catch (const std::bad_alloc&) {
        return memoryFailed();
    }
}

heif_error newDecoder(void** decoder) {
    // Held by a unique_ptr until the context exists, so a throw or a null context frees it and
    // leaves *decoder unwritten.
    auto decoding = std::make_unique<HevcDecoding>();
    // No de265_start_worker_threads: see the header.
    decoding->context = de265().newDecoder();
    if (!decoding->context) return memoryFailed();
    *decoder = decoding.release();
    return ok();
}

void freeDecoder(void* decoder) {
    auto* decoding = static_cast<HevcDecoding*>(decoder);
    // The context goes first, as the struct holds the only pointer to it.
    de265().freeDecoder(decoding->context);
    delete decoding;
}

void setStrictDecoding(void* decoder, int flag) { static_cast<HevcDecoding*>(decoder)->strict = flag != 0; }

// The picture's NAL units, each after its 4-byte big-endian length.
heif_error pushUnits(void* decoder, const void* data, size_t size) {
    auto* decoding = static_cast<HevcDecoding*>(decoder);
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t at = 0;
    while (at < size) {
        // For 9 bytes starting 00 00 00 05, the length moves at from 0 to 4 and the 5-byte unit
        // moves it to 9, which ends the loop. One to three bytes left over cannot hold a length.
        if (size - at < 4) return cutShort();
        const uint32_t length = uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 |
                                uint32_t{bytes[at + 2]} << 8 | uint32_t{bytes[at + 3]};
        at += 4;
        // Compared by subtraction because at never exceeds size here, while at + length could wrap
        // where size_t has 32 bits.
        if (length > size - at) return cutShort();
        if (de265().pushNal(decoding->context, bytes + at, static_cast<int>(length), 0, nullptr) ==
            DE265_ERROR_OUT_OF_MEMORY)
            return memoryFailed();
        at += length;
    }
    return ok();
}

// A decoded picture's planes, as they are, into a new libheif picture.
heif_error copyPicture(const de265_image* decoded, heif_image** picture) {
    const bool mono = de265().getChromaFormat(decoded) == de265_chroma_mono;
    // The cast relies on both libraries numbering their chroma formats alike: 0 for monochrome,
    // then 1, 2 and 3 for 4:2:0, 4:2:2 and 4:4:4.
    heif_error error = heif().imageCreate(de265().getImageWidth(decoded, 0), de265().getImageHeight(decoded, 0),
                                          mono ? heif_colorspace_monochrome : heif_colorspace_YCbCr,
                                          static_cast<heif_chroma>(de265().getChromaFormat(decoded)), picture);
    if (error.code != heif_error_Ok) return error;
    static const heif_channel kPlanes[] = {heif_channel_Y, heif_channel_Cb, heif_channel_Cr};
    const int bits = de265().getBitsPerPixel(decoded, 0);
    for (int c = 0; c < (mono ? 1 : 3); ++c) {
        // The luma depth is used for every plane, so 8-bit luma with 10-bit chroma is refused.
        // Each later step runs only while error is still Ok, which keeps the first failure and
        // leaves one place to release the picture.
        if (de265().getBitsPerPixel(decoded, c) != bits)
            error = {heif_error_Unsupported_feature, heif_suberror_Unsupported_color_conversion, kNoMessage};
        // Asked for each plane, since chroma may be smaller: a 1920 x 1080 picture in 4:2:0 has
        // chroma planes of 960 x 540.
        const int width = de265().getImageWidth(decoded, c), height = de265().getImageHeight(decoded, c);
        if (error.code == heif_error_Ok && (width <= 0 || height <= 0))
            error = {heif_error_Decoder_plugin_error, heif_suberror_Invalid_image_size, kNoMessage};
        if (error.code == heif_error_Ok) error = heif().imageAddPlane(*picture, kPlanes[c], width, height, bits);
        if (error.code != heif_error_Ok) {
            heif().imageRelease(*picture);
            *picture = nullptr;
            return error;
        }
        int fromStride = 0, toStride = 0;
        const uint8_t* from = de265().getImagePlane(decoded, c, &fromStride);
        uint8_t* to = heif().imageGetPlane(*picture, kPlanes[c], &toStride);
        // Samples above 8 bits take two bytes: 100 samples of 10 bits make 200 bytes. The strides
        // may be longer than that and differ from each other, so rows are copied one by one.
        const size_t rowBytes = size_t(width) * ((bits + 7) / 8);
        for (int y = 0; y < height; ++y)
            std::copy(from + int64_t{y} * fromStride, from + int64_t{y} * fromStride + rowBytes,
                      to + int64_t{y} * toStride);
    }
    return ok();
}

// The colour description the stream gives: a value libheif does not know
// fails a strict decoding, and is a warning on the picture otherwise.
heif_error describeColour(const HevcDecoding& decoding, const de265_image* decoded, heif_image* picture) {
    heif_color_profile_nclx* nclx = heif().nclxColorProfileAlloc();
    if (!nclx) return memoryFailed();
    const heif_error set[] = {
        heif().nclxColorProfileSetColorPrimaries(nclx, static_cast<uint16_t>(de265().getImageColourPrimaries(decoded))),
        heif().nclxColorProfileSetTransferCharacteristics(
            nclx, static_cast<uint16_t>(de265().getImageTransferCharacteristics(decoded))),
        heif().nclxColorProfileSetMatrixCoefficients(
            nclx, static_cast<uint16_t>(de265().getImageMatrixCoefficients(decoded))),
    };
    for (const heif_error& error : set) {
        if (error.code == heif_error_Ok) continue;
        // Only the profile is freed here; the picture stays the caller's, and decodePushed
        // releases it on any error.
        if (decoding.strict) {
            heif().nclxColorProfileFree(nclx);
            return error;
        }
        heif().imageAddDecodingWarning(picture, error);
    }
    nclx->full_range_flag = static_cast<uint8_t>(de265().getImageFullRangeFlag(decoded) != 0);
    const heif_error described = heif().imageSetNclxColorProfile(picture, nclx);
    heif().nclxColorProfileFree(nclx);
    return described;
}

// Decodes all that was pushed; the last picture it gives is the one.
heif_error decodePushed(void* decoder, heif_image** picture) {
    auto* decoding = static_cast<HevcDecoding*>(decoder);
    *picture = nullptr;
    heif_error error = ok();
    bool memoryShort = false;
    // Tells libde265 that no more data will come, so that it gives out the pictures it would
    // otherwise hold back.
    de265().flushData(decoding->context);
    int more = 0;
    do {
        more = 0;
        const de265_error decoded = de265().decode(decoding->context, &more);
        // A decoding error ends with the pictures so far; libheif refuses
        // the file when there is none.
        if (decoded == DE265_ERROR_OUT_OF_MEMORY) memoryShort = true;
        if (decoded != DE265_OK) break;
        // Takes every queued warning. The one noted here means a filter was skipped for want of
        // memory, so the picture would differ from the one coded.
        for (de265_error warning; (warning = de265().getWarning(decoding->context)) != DE265_OK;)
            if (warning == DE265_WARNING_CANNOT_APPLY_SAO_OUT_OF_MEMORY) memoryShort = true;
        if (const de265_image* next = de265().getNextPicture(decoding->context)) {
            if (*picture) heif().imageRelease(*picture);
            error = copyPicture(next, picture);
            if (error.code == heif_error_Ok) error = describeColour(*decoding, next, *picture);
            // Released only after both the planes and the colour description have been read, as
            // next belongs to the decoder.
            de265().releaseNextPicture(decoding->context);
            if (error.code != heif_error_Ok) break;
        }
    } while (more);
    // A memory failure overrides any other result, even a finished picture, which is then released
    // below.
    if (memoryShort) error = memoryFailed();
    if (error.code != heif_error_Ok && *picture) {
        heif().imageRelease(*picture);
        *picture = nullptr;
    }
    return error;
}

heif_error newDecoderWithinMemory(void** decoder) {
    return withinMemory([&] { return newDecoder(decoder); });
}

heif_error pushData(void* decoder, const void* data, size_t size) {
    return withinMemory([&] { return pushUnits(decoder, data, size); });
}

// Does not use withinMemory, because a throw can leave a picture in *picture that must be released
// before the error is returned. Setting it to null first lets the handler tell whether there is
// one.
heif_error decodeImage(void* decoder, heif_image** picture) {
    *picture = nullptr;
    try {
        return decodePushed(decoder, picture);
    } catch (const std::bad_alloc&) {
        if (*picture) heif().imageRelease(*picture);
        *picture = nullptr;
        return memoryFailed();
    }
}

// The values are matched to libheif's struct by position, so their order matters. The table is
// static because libheif keeps the pointer it is given.
const heif_decoder_plugin kHevcDecoder{
    3,                  // plugin_api_version: with set_strict_decoding and id_name
    pluginName,
    initPlugin,
    deinitPlugin,
    supportsFormat,
    newDecoderWithinMemory,
    freeDecoder,
    pushData,
    decodeImage,
    setStrictDecoding,
    "libde265-calling-thread",
};

}  // namespace

// Call it only once heifFunctions gives a table, as readHeifBytes does. The static makes later
// calls do nothing; without libde265's table nothing is registered, and libheif chooses among the
// decoders it already has.
void offerHevcDecoder() {
    static const bool offered = [] {
        if (!de265Functions()) return false;
        heif().registerDecoderPlugin(&kHevcDecoder);
        return true;
    }();
    (void)offered;
}

}  // namespace ombrel
