/*
 * Turns pictures into small files of several formats, so that one source image can be put to
 * several readers. newKindFiles draws one gradient and passes it to losslessFile, which picks the
 * encoder by kind; only the HEIF entry comes from stored files instead. rgbaOf goes the other way,
 * from a CDib back to an RgbaImage. Formats switched off by their OMBREL_WITH_ option drop out of
 * both the switch and the list.
 */
#include "support/KindFiles.h"

#if OMBREL_WITH_PNG
#include <png.h>
#endif

#include "image/BmpWriter.h"
#include "image/Dib.h"
#include "support/StoredPictures.h"
#include "support/TempDir.h"

namespace ombrel::test {

RgbaImage rgbaOf(const CDib& picture) {
    const std::vector<uint8_t> bgr = recordBgr(picture);
    RgbaImage image{picture.GetWidth(), picture.GetHeight(), {}};
    image.rgba.reserve(bgr.size() / 3 * 4);
    for (size_t i = 0; i < bgr.size(); i += 3) image.rgba.insert(image.rgba.end(), {bgr[i + 2], bgr[i + 1], bgr[i], 255});
    return image;
}

namespace {

// Only the PNG and TIFF cases call this, so a build without both leaves it unused; hence the
// attribute.
[[maybe_unused]] std::vector<uint8_t> rgbBytes(const RgbaImage& image) {
    std::vector<uint8_t> rgb;
    // The end pointer is exclusive: bytes i to i + 2 are copied and the alpha at i + 3 is dropped,
    // not blended.
    for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
    return rgb;
}

std::vector<uint8_t> bmpFile(const RgbaImage& image) {
    CDib picture;
    picture.CreateBlank(image.width, image.height, 24);
    const int64_t stride = CDib::RowBytes64(image.width, 24);
    for (int y = 0; y < image.height; ++y) {
        // Records keep the bottom row first, so in a picture 3 rows high y = 0 goes to stored row
        // 2. The index 2 - c below turns RGB into BGR.
        uint8_t* row = picture.GetPixels() + (image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c) row[3 * x + c] = image.rgba[(size_t(y) * image.width + x) * 4 + 2 - c];
    }
    TempDir dir;
    const std::string path = dir.file("copy.bmp");
    return writeBmpFile(picture, path.c_str()) ? readFileBytes(path) : std::vector<uint8_t>{};
}

}  // namespace

std::vector<uint8_t> losslessFile(const RgbaImage& image, PictureKind kind) {
    switch (kind) {
#if OMBREL_WITH_PNG
        case PictureKind::kPng: {
            PngPicture png;
            png.width = image.width;
            png.height = image.height;
            png.colorType = PNG_COLOR_TYPE_RGB;
            for (uint8_t v : rgbBytes(image)) png.samples.push_back(v);
            return encodePng(png);
        }
#endif
#if OMBREL_WITH_WEBP
        case PictureKind::kWebp:
            return encodeWebp(image, /*lossless=*/true, /*keepAlpha=*/false);
#endif
#if OMBREL_WITH_TIFF
        case PictureKind::kTiff: {
            TiffPage page;
            page.width = image.width;
            page.height = image.height;
            page.packedRows = rgbBytes(image);
            return encodeTiff(page);
        }
#endif
        case PictureKind::kBmp:
            return bmpFile(image);
        // Reached by HEIF, JPEG and any kind whose option is off.
        default:
            return {};
    }
}

std::vector<KindFile> newKindFiles(int width, int height) {
    const RgbaImage image = gradientImage(width, height, /*alpha=*/false);
    std::vector<KindFile> files;
    // A plain if, not #if: the options must be defined as values, 0 included, in every build.
    if (OMBREL_WITH_PNG) files.push_back({"PNG", "png", losslessFile(image, PictureKind::kPng), true});
    if (OMBREL_WITH_WEBP) files.push_back({"WebP", "webp", losslessFile(image, PictureKind::kWebp), true});
    if (OMBREL_WITH_TIFF) files.push_back({"TIFF", "tif", losslessFile(image, PictureKind::kTiff), true});
    if (OMBREL_WITH_HEIF) files.push_back({"HEIF", "heic", storedGradientHeic(width, height), false});
    return files;
}

}  // namespace ombrel::test
