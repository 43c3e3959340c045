// libheif, compiled for Emscripten, turns off libde265's deblocking and
// sample-adaptive-offset filters to decode faster in a browser
// (libheif/plugins/heif_decoder_libde265.cc). Those two filters are part of
// HEVC's decoding, not a choice: without them a HEIC photo's pixels are not
// the ones its encoder meant, nor those the native build decodes (which
// keeps them), and the page's JPEG would not be ombrel-cli's. The module is
// linked with --wrap=de265_set_parameter_bool, so that libheif's call comes
// here: those two requests are refused, and every other one goes on to
// libde265.

#include <libde265/de265.h>

extern "C" {

void __real_de265_set_parameter_bool(de265_decoder_context* context, enum de265_param parameter, int value);

void __wrap_de265_set_parameter_bool(de265_decoder_context* context, enum de265_param parameter, int value) {
    if (parameter == DE265_DECODER_PARAM_DISABLE_DEBLOCKING || parameter == DE265_DECODER_PARAM_DISABLE_SAO) return;
    __real_de265_set_parameter_bool(context, parameter, value);
}

}
