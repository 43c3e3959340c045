// Writes the HEIF pictures the tests read (the gradient-*.heic and *.avif
// files beside this file, and one black picture) into the folder it is
// given: each a gradient picture of the tests' own (gradientImage), encoded by libheif with x265
// (HEVC) or aom (AV1). The tests read the stored bytes, so that they run the
// same wherever libheif only decodes, as on Windows; scripts/make-heif-pictures
// builds and runs this to make them again.
#include <libheif/heif.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/ReaderFixtures.h"

namespace {

using ombrel::test::RgbaImage;

struct Picture {
    const char* name;
    int width, height;
    bool alpha;
    bool quarterTurn;  // stored with a transformation of a quarter turn
    bool av1;          // AVIF rather than HEIC
    bool black = false;  // all black rather than the gradient: a large picture in a small file
};

// What each test asks of its file: the sizes and planes it checks.
const Picture kPictures[] = {
    {"gradient-9x6.heic", 9, 6, false, false, false},
    {"gradient-9x7.heic", 9, 7, false, false, false},
    {"gradient-16x8.heic", 16, 8, false, false, false},
    {"gradient-16x8-alpha.heic", 16, 8, true, false, false},
    {"gradient-24x16.avif", 24, 16, false, false, true},
    {"gradient-24x16-alpha.avif", 24, 16, true, false, true},
    {"gradient-40x24.heic", 40, 24, false, false, false},
    {"gradient-40x24-alpha.heic", 40, 24, true, false, false},
    {"gradient-40x24-quarter-turn.heic", 40, 24, false, true, false},
    {"gradient-40x30.heic", 40, 30, false, false, false},
    {"gradient-48x36.heic", 48, 36, false, false, false},
    {"gradient-64x64.heic", 64, 64, false, false, false},
    {"gradient-128x64.heic", 128, 64, false, false, false},
    {"black-4000x4000.heic", 4000, 4000, false, false, false, true},
};

void check(const heif_error& e, const char* what) {
    if (e.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + e.message);
}

heif_error appendBytes(heif_context*, const void* data, size_t size, void* userdata) {
    auto* out = static_cast<std::vector<uint8_t>*>(userdata);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

std::vector<uint8_t> encode(const RgbaImage& image, const Picture& made) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    std::vector<uint8_t> out;
    try {
        check(heif_context_get_encoder_for_format(context, made.av1 ? heif_compression_AV1 : heif_compression_HEVC,
                                                  &encoder),
              "encoder");
        check(heif_encoder_set_lossy_quality(encoder, 90), "quality");
        check(heif_image_create(image.width, image.height, heif_colorspace_RGB,
                                made.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &picture),
              "image");
        check(heif_image_add_plane(picture, heif_channel_interleaved, image.width, image.height, 8), "plane");
        int stride = 0;
        uint8_t* plane = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        const int channels = made.alpha ? 4 : 3;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                std::memcpy(plane + y * stride + x * channels, &image.rgba[(size_t(y) * image.width + x) * 4],
                            size_t(channels));
        heif_encoding_options* options = heif_encoding_options_alloc();
        if (made.quarterTurn) options->image_orientation = heif_orientation_rotate_90_cw;
        const heif_error encoded = heif_context_encode_image(context, picture, encoder, options, nullptr);
        heif_encoding_options_free(options);
        check(encoded, "encode");
        heif_writer writer{1, appendBytes};
        check(heif_context_write(context, &writer, &out), "write");
    } catch (...) {
        if (picture) heif_image_release(picture);
        if (encoder) heif_encoder_release(encoder);
        heif_context_free(context);
        throw;
    }
    heif_image_release(picture);
    heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_heif_pictures FOLDER\n");
        return 2;
    }
    heif_init(nullptr);
    try {
        for (const Picture& made : kPictures) {
            RgbaImage image = ombrel::test::gradientImage(made.width, made.height, made.alpha);
            if (made.black)
                for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = i % 4 == 3 ? 255 : 0;
            const std::vector<uint8_t> bytes = encode(image, made);
            const std::string path = std::string(argv[1]) + "/" + made.name;
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!file.flush()) throw std::runtime_error("cannot write " + path);
            std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_heif_pictures: %s\n", e.what());
        heif_deinit();
        return 1;
    }
    heif_deinit();
    return 0;
}
