#pragma once
// The libheif functions the HEIF reader calls, through one table.
//
// libheif brings the HEVC and AV1 decoders and their own dependencies (some
// twenty libraries): on Linux it is loaded on the first HEIF file
// (libraries/CodecLibrary.h), and where it is not installed such a file is
// refused with what to install. The static Windows build links it.

#include <libheif/heif.h>

#include "libraries/CodecLibrary.h"

namespace ombrel {

struct HeifFunctions {
    decltype(&heif_init) init;
    decltype(&heif_context_alloc) contextAlloc;
    decltype(&heif_context_free) contextFree;
    decltype(&heif_context_set_maximum_image_size_limit) contextSetMaximumImageSizeLimit;
    decltype(&heif_context_set_max_decoding_threads) contextSetMaxDecodingThreads;
    decltype(&heif_context_read_from_reader) contextReadFromReader;
    decltype(&heif_context_get_primary_image_handle) contextGetPrimaryImageHandle;
    decltype(&heif_image_handle_release) imageHandleRelease;
    decltype(&heif_image_handle_has_alpha_channel) imageHandleHasAlphaChannel;
    decltype(&heif_image_handle_get_luma_bits_per_pixel) imageHandleGetLumaBitsPerPixel;
    decltype(&heif_image_handle_get_width) imageHandleGetWidth;
    decltype(&heif_image_handle_get_height) imageHandleGetHeight;
    decltype(&heif_decoding_options_alloc) decodingOptionsAlloc;
    decltype(&heif_decoding_options_free) decodingOptionsFree;
    decltype(&heif_decode_image) decodeImage;
    decltype(&heif_image_release) imageRelease;
    decltype(&heif_image_get_decoding_warnings) imageGetDecodingWarnings;
    decltype(&heif_image_get_plane_readonly) imageGetPlaneReadonly;
    decltype(&heif_image_get_width) imageGetWidth;
    decltype(&heif_image_get_height) imageGetHeight;
    decltype(&heif_image_get_bits_per_pixel_range) imageGetBitsPerPixelRange;
    decltype(&heif_image_is_premultiplied_alpha) imageIsPremultipliedAlpha;
    // For the HEVC decoder given to libheif (readers/HevcDecoder.h).
    decltype(&heif_register_decoder_plugin) registerDecoderPlugin;
    decltype(&heif_image_create) imageCreate;
    decltype(&heif_image_add_plane) imageAddPlane;
    decltype(&heif_image_get_plane) imageGetPlane;
    decltype(&heif_image_add_decoding_warning) imageAddDecodingWarning;
    decltype(&heif_image_set_nclx_color_profile) imageSetNclxColorProfile;
    decltype(&heif_nclx_color_profile_alloc) nclxColorProfileAlloc;
    decltype(&heif_nclx_color_profile_free) nclxColorProfileFree;
    decltype(&heif_nclx_color_profile_set_color_primaries) nclxColorProfileSetColorPrimaries;
    decltype(&heif_nclx_color_profile_set_transfer_characteristics) nclxColorProfileSetTransferCharacteristics;
    decltype(&heif_nclx_color_profile_set_matrix_coefficients) nclxColorProfileSetMatrixCoefficients;
};

// The table, made and heif_init'ed on the first call (thread-safe; the
// library stays loaded for the rest of the process); none when the
// library cannot be loaded, or lacks a function, and then why
// (libraries/CodecLibrary.h). With OMBREL_HEIF_ABSENT set to 1 in the
// environment it is taken as not installed, so that what the user then
// reads can be tested.
const LoadedCodec<HeifFunctions>& heifLibrary();
inline const HeifFunctions* heifFunctions() { return heifLibrary().functions; }

}  // namespace ombrel
