/*
 * Makes test pictures, encodes them as PNG, WebP or TIFF, and works out the pixels a reader should
 * give back. A test can compare recordBgr, the pixels a CDib holds, with expectedBgr, the source
 * image composed over white; both give top-down BGR without padding, so they match byte for byte.
 * layoutProblems checks what that comparison leaves out, the headers and the padding. PNG samples
 * reach the common RgbaImage form through pngAsRgba, HEIF files through libheif's own decode. The
 * encoders and the HEIF decode throw std::runtime_error when their library refuses.
 */
#include "support/ReaderFixtures.h"

#if OMBREL_WITH_HEIF
#include <libheif/heif.h>
#endif
#if OMBREL_WITH_PNG
#include <png.h>
#endif
#if OMBREL_WITH_TIFF
#include <tiffio.h>
#endif
#include <unistd.h>
#if OMBREL_WITH_WEBP
#include <webp/decode.h>
#include <webp/encode.h>
#endif

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "image/Dib.h"
#include "support/TempDir.h"

namespace ombrel::test {

RgbaImage gradientImage(int width, int height, bool alpha) {
    RgbaImage image{width, height, std::vector<uint8_t>(size_t(width) * height * 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(size_t(y) * width + x) * 4];
            // Red runs from 0 to exactly 255 across the width: 0, 63, 127, 191, 255 for 5 columns.
            // A single column would divide by 0, so it divides by 1 and stays at 0; green does the
            // same down the rows.
            p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            // Blue jumps by 37 a column and 91 a row, so neighbours differ even in pictures so
            // large that red or green repeats from one pixel to the next.
            p[2] = static_cast<uint8_t>((x * 37 + y * 91) % 256);
            static const uint8_t kAlphas[] = {0, 1, 64, 128, 200, 254, 255};
            // Each row starts two places further into the table, so the alpha values do not line
            // up in columns: row 0 starts with 0, row 1 with 64.
            p[3] = alpha ? kAlphas[(x + 2 * y) % 7] : 255;
        }
    }
    return image;
}

std::vector<uint8_t> expectedBgr(const RgbaImage& image) {
    std::vector<uint8_t> out;
    out.reserve(size_t(image.width) * image.height * 3);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const unsigned a = image.rgba[i + 3];
        // Composes over white, rounding the colour's share to nearest: colour 100 at alpha 128
        // gives 12927 / 255 = 50, plus 127 of white, 177. Alpha 255 keeps the colour exactly and
        // alpha 0 gives 255. The channel order 2, 1, 0 makes the result BGR.
        for (int c : {2, 1, 0}) out.push_back(static_cast<uint8_t>((image.rgba[i + c] * a + 127) / 255 + 255 - a));
    }
    return out;
}

std::vector<uint8_t> recordBgr(const CDib& picture) {
    std::vector<uint8_t> out;
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), 24);
    // The record's last stored row is the top of the picture, so walking backwards gives the top
    // row first.
    for (int32_t y = picture.GetHeight() - 1; y >= 0; --y) {
        const uint8_t* row = picture.GetPixels() + y * stride;
        out.insert(out.end(), row, row + 3 * int64_t{picture.GetWidth()});
    }
    return out;
}

std::string layoutProblems(const CDib& picture) {
    std::ostringstream problems;
    // Returns at once, since the checks below rely on the record's sizes and pixel block.
    if (!picture.IsValid()) return "the record is not valid";
    CDib blank;
    // The blank is the reference: whatever CreateBlank writes into its headers for this size,
    // depth and colour count is what the record must hold.
    blank.CreateBlank(picture.GetWidth(), picture.GetHeight(), picture.GetBitCount(), picture.GetColors());
    const BitmapFileHeader &f = picture.GetFileHeader(), &bf = blank.GetFileHeader();
    const BitmapInfoHeader &i = picture.GetInfoHeader(), &bi = blank.GetInfoHeader();
    if (f.bfType != bf.bfType || f.bfSize != bf.bfSize || f.bfOffBits != bf.bfOffBits) problems << "file header; ";
    // Compares every byte of the info header, so a field that does not affect the pixels still
    // counts as a difference.
    if (std::memcmp(&i, &bi, sizeof i) != 0) problems << "info header; ";
    if (picture.GetColors() != blank.GetColors()) problems << "colour count; ";
    // A larger block passes; only one too small for the rows is a problem.
    if (picture.GetPixelBytes() < blank.GetPixelBytes()) problems << "pixel block too small; ";
    const int64_t stride = CDib::RowBytes64(picture.GetWidth(), picture.GetBitCount());
    const int64_t usedBits = int64_t{picture.GetWidth()} * picture.GetBitCount();
    for (int32_t y = 0; y < picture.GetHeight(); ++y) {
        const uint8_t* row = picture.GetPixels() + y * stride;
        // Looks at the last byte that is only partly used. With 10 pixels of 1 bit, byte 1 holds
        // two of them, and the mask 0xFF >> 2 = 0x3F picks the six bits that must be 0.
        if (usedBits % 8 != 0 && (row[usedBits / 8] & (0xFF >> (usedBits % 8))) != 0)
            problems << "bits past the last pixel in row " << y << "; ";
        // Starts at the first byte without any pixel bits, byte 2 in that example, and reports a
        // row once however many of its bytes are set.
        for (int64_t b = (usedBits + 7) / 8; b < stride; ++b)
            if (row[b] != 0) {
                problems << "padding in row " << y << "; ";
                break;
            }
    }
    return problems.str();
}

// ---- PNG

#if OMBREL_WITH_PNG
int pngChannels(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;
    }
}

PngPicture samplePng(int width, int height, int colorType, int bitDepth, int paletteSize) {
    PngPicture p;
    p.width = width;
    p.height = height;
    p.colorType = colorType;
    p.bitDepth = bitDepth;
    const int channels = pngChannels(colorType);
    // The samples are taken modulo this, so they fit the depth or, for a palette picture, name an
    // existing entry. A palette picture therefore needs a paletteSize above 0.
    const uint32_t range = colorType == PNG_COLOR_TYPE_PALETTE ? uint32_t(paletteSize) : (1u << bitDepth);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                // The 16-bit factors are large so that high and low bytes both vary, which shows
                // up a reader that swaps or drops one. The term with c keeps the channels of a
                // pixel apart.
                const uint32_t v = bitDepth == 16 ? uint32_t(x * 9001 + y * 4099 + c * 12345 + 77)
                                                  : uint32_t(x * 7 + y * 13 + c * 29 + 3);
                p.samples.push_back(static_cast<uint16_t>(v % range));
            }
    // The casts wrap modulo 256, so any palette size works; entry 2 is 116, 193, 28.
    for (int i = 0; i < paletteSize; ++i) {
        p.palette.push_back(static_cast<uint8_t>(i * 53 + 10));
        p.palette.push_back(static_cast<uint8_t>(255 - i * 31));
        p.palette.push_back(static_cast<uint8_t>(i * i * 7));
    }
    return p;
}

namespace {

void appendToVector(png_structp png, png_bytep data, png_size_t length) {
    // The pointer is the vector that encodePng gave to png_set_write_fn.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Packs one row as PNG stores it before filtering. p.samples must hold width * height * channels
// values, as the row is found by offset alone.
std::vector<uint8_t> packedPngRow(const PngPicture& p, int y) {
    const int channels = pngChannels(p.colorType);
    const size_t count = size_t(p.width) * channels;
    const uint16_t* s = p.samples.data() + size_t(y) * count;
    std::vector<uint8_t> row;
    if (p.bitDepth == 16) {
        for (size_t i = 0; i < count; ++i) {
            // PNG stores 16-bit samples with the high byte first.
            row.push_back(static_cast<uint8_t>(s[i] >> 8));
            row.push_back(static_cast<uint8_t>(s[i]));
        }
    } else if (p.bitDepth == 8) {
        row.assign(s, s + count);
    } else {
        // Below 8 bits the leftmost pixel takes the highest bits of a byte, and the row must start
        // at 0 because samples are ORed in. At depth 2, sample 5 starts at bit 10: byte 1, shifted
        // left by 4. A sample too large for the depth would spill into its neighbour.
        row.assign((count * p.bitDepth + 7) / 8, 0);
        for (size_t i = 0; i < count; ++i)
            row[i * p.bitDepth / 8] |= static_cast<uint8_t>(s[i] << (8 - p.bitDepth - (i * p.bitDepth) % 8));
    }
    return row;
}

// The libpng calls of one write, under its setjmp: no object with a
// destructor is made between the setjmp and the end.
bool writePngRows(png_structp png, png_infop info, const PngPicture& p, std::vector<std::vector<uint8_t>>& rows,
                  std::vector<png_bytep>& pointers) {
    // A libpng error in any call below jumps back here and ends the write with false. The rows and
    // pointers belong to encodePng, so the jump skips none of their destructors.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType,
                 p.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!p.palette.empty()) png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(p.palette.data()),
                                         static_cast<int>(p.palette.size() / 3));
    // This list may be shorter than the palette; the entries it leaves out are opaque, which is
    // also how pngAsRgba treats them.
    if (!p.paletteAlpha.empty())
        png_set_tRNS(png, info, p.paletteAlpha.data(), static_cast<int>(p.paletteAlpha.size()), nullptr);
    if (p.hasKey) {
        png_color_16 key{};
        key.gray = p.keyGrey;
        key.red = p.keyRed;
        key.green = p.keyGreen;
        key.blue = p.keyBlue;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    for (size_t y = 0; y < rows.size(); ++y) pointers[y] = rows[y].data();
    // Takes whole rows for interlaced pictures too; libpng splits them into the Adam7 passes
    // itself.
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> encodePng(const PngPicture& p) {
    std::vector<uint8_t> out;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < p.height; ++y) rows.push_back(packedPngRow(p, y));
    // Sized before the write, so that writePngRows only assigns to its elements and allocates
    // nothing under the setjmp.
    std::vector<png_bytep> pointers(rows.size());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    // Tests write palette indices beyond the palette on purpose.
    png_set_check_for_invalid_index(png, 0);
    const bool written = writePngRows(png, info, p, rows, pointers);
    // Comes before the throw, so that the libpng structures are freed whether or not the write
    // worked.
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("libpng could not write the test picture");
    return out;
}

RgbaImage pngAsRgba(const PngPicture& p) {
    RgbaImage image{p.width, p.height, {}};
    const int channels = pngChannels(p.colorType);
    auto scale = [&](uint32_t v) -> uint8_t {
        // Rounds to nearest: 32768 becomes 128. The product stays below 2^32 even for 65535.
        if (p.bitDepth == 16) return static_cast<uint8_t>((v * 255 + 32767) / 65535);
        // Exact for depths 1, 2, 4 and 8, as 255 is a multiple of 1, 3, 15 and 255; at depth 2 the
        // sample 2 becomes 170.
        return static_cast<uint8_t>(v * 255 / ((1u << p.bitDepth) - 1));
    };
    for (size_t i = 0; i < p.samples.size(); i += channels) {
        const uint16_t* s = &p.samples[i];
        uint8_t r, g, b, a = 255;
        switch (p.colorType) {
            case PNG_COLOR_TYPE_PALETTE:
                // The index is used unchecked, so pictures with indices beyond their palette can
                // go to encodePng but not here.
                r = p.palette[3 * s[0]];
                g = p.palette[3 * s[0] + 1];
                b = p.palette[3 * s[0] + 2];
                if (s[0] < p.paletteAlpha.size()) a = p.paletteAlpha[s[0]];
                break;
            case PNG_COLOR_TYPE_GRAY:
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                r = g = b = scale(s[0]);
                if (channels == 2) a = scale(s[1]);
                // The key is compared with the raw sample, not the scaled one: two 16-bit greys
                // that scale to the same byte must not both turn transparent.
                if (p.hasKey && s[0] == p.keyGrey) a = 0;
                break;
            default:
                r = scale(s[0]);
                g = scale(s[1]);
                b = scale(s[2]);
                if (channels == 4) a = scale(s[3]);
                if (p.hasKey && s[0] == p.keyRed && s[1] == p.keyGreen && s[2] == p.keyBlue) a = 0;
                break;
        }
        image.rgba.insert(image.rgba.end(), {r, g, b, a});
    }
    return image;
}

// ---- WebP

#endif

#if OMBREL_WITH_WEBP
// Lossy files use quality 90. Without keepAlpha the alpha byte is dropped and the colours stay as
// they are, not composed over white. With it, even lossless encoding may change the colours of
// fully transparent pixels, so compare those only once composed.
std::vector<uint8_t> encodeWebp(const RgbaImage& image, bool lossless, bool keepAlpha) {
    uint8_t* encoded = nullptr;
    size_t size = 0;
    const int stride4 = image.width * 4;
    if (keepAlpha) {
        size = lossless ? WebPEncodeLosslessRGBA(image.rgba.data(), image.width, image.height, stride4, &encoded)
                        : WebPEncodeRGBA(image.rgba.data(), image.width, image.height, stride4, 90, &encoded);
    } else {
        std::vector<uint8_t> rgb;
        for (size_t i = 0; i < image.rgba.size(); i += 4) rgb.insert(rgb.end(), &image.rgba[i], &image.rgba[i + 3]);
        size = lossless ? WebPEncodeLosslessRGB(rgb.data(), image.width, image.height, image.width * 3, &encoded)
                        : WebPEncodeRGB(rgb.data(), image.width, image.height, image.width * 3, 90, &encoded);
    }
    // libwebp reports failure as size 0. On success it has allocated the buffer itself, which is
    // copied and then released with WebPFree.
    if (size == 0) throw std::runtime_error("libwebp could not encode the test picture");
    std::vector<uint8_t> out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// ---- HEIF

#endif

#if OMBREL_WITH_HEIF
namespace {

void check(const heif_error& e, const char* what) {
    // Turns libheif's returned error into an exception, so that decodeHeifWithLibheif can release
    // everything in one catch block.
    if (e.code != heif_error_Ok) throw std::runtime_error(std::string(what) + ": " + e.message);
}

}  // namespace

RgbaImage decodeHeifWithLibheif(const std::vector<uint8_t>& bytes) {
    heif_init(nullptr);
    heif_context* context = heif_context_alloc();
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    RgbaImage out;
    try {
        // The context reads straight from `bytes`, which must stay unchanged until
        // heif_context_free; both ways out free it before returning to the caller.
        check(heif_context_read_from_memory_without_copy(context, bytes.data(), bytes.size(), nullptr), "read");
        check(heif_context_get_primary_image_handle(context, &handle), "handle");
        check(heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr),
              "decode");
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
        // The size comes from the decoded image, not the handle, so it is the size of the very
        // plane copied below.
        out.width = heif_image_get_width(image, heif_channel_interleaved);
        out.height = heif_image_get_height(image, heif_channel_interleaved);
        // Copies row by row because the stride may be larger than the 4 * width bytes of pixels.
        for (int y = 0; y < out.height; ++y)
            out.rgba.insert(out.rgba.end(), plane + y * stride, plane + y * stride + out.width * 4);
    } catch (...) {
        // The pointers start as null, so those still null mark steps that never succeeded and have
        // nothing to release.
        if (image) heif_image_release(image);
        if (handle) heif_image_handle_release(handle);
        heif_context_free(context);
        throw;
    }
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return out;
}

// ---- TIFF

#endif

#if OMBREL_WITH_TIFF
// Writes the page through a temporary file and returns its bytes. packedRows must hold height rows
// of rowBytes each, as the copies below do not check its size.
std::vector<uint8_t> encodeTiff(const TiffPage& page) {
    TempDir dir;
    const std::string path = dir.file("page.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff) throw std::runtime_error("libtiff could not create the test file");
    // TIFFSetField is variadic, so nothing converts its arguments; the casts give each tag the
    // type that libtiff reads for it.
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(page.samplesPerPixel));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(page.bitsPerSample));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, uint16_t(page.photometric));
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(page.compression));
    if (page.orientation != ORIENTATION_TOPLEFT) TIFFSetField(tiff, TIFFTAG_ORIENTATION, uint16_t(page.orientation));
    if (page.extraSamples >= 0) {
        const uint16_t extra = uint16_t(page.extraSamples);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    if (!page.colorMap.empty()) {
        // The map is three equal runs, red, green and blue. libtiff reads 2^bitsPerSample entries
        // from each, so the depth must be set before this and colorMap must hold three times that
        // many.
        const size_t n = page.colorMap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, page.colorMap.data(), page.colorMap.data() + n,
                     page.colorMap.data() + 2 * n);
    }
    if (!page.whitePoint.empty()) TIFFSetField(tiff, TIFFTAG_WHITEPOINT, page.whitePoint.data());
    // Rounds up to whole bytes: 5 samples of 4 bits are 20 bits, so 3 bytes.
    const size_t rowBytes = (size_t(page.width) * page.samplesPerPixel * page.bitsPerSample + 7) / 8;
    bool ok = true;
    if (page.tileSize > 0) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, uint32_t(page.tileSize));
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, uint32_t(page.tileSize));
        // Not rounded up, so a tile row has to fill whole bytes; a tile size that is a multiple of
        // 16, as TIFF requires, does so at any depth.
        const size_t tileRowBytes = size_t(page.tileSize) * page.samplesPerPixel * page.bitsPerSample / 8;
        std::vector<uint8_t> tile(tileRowBytes * page.tileSize);
        for (int ty = 0; ty < page.height; ty += page.tileSize)
            for (int tx = 0; tx < page.width; tx += page.tileSize) {
                // Tiles on the right and bottom edges are only partly covered, and without this
                // they would keep pixels of the tile before.
                std::fill(tile.begin(), tile.end(), 0);
                const size_t from = size_t(tx) * page.samplesPerPixel * page.bitsPerSample / 8;
                // Stops at the end of the row: 20 RGB pixels in tiles of 16 make rows of 60 bytes,
                // so the second tile starts at byte 48 and takes 12, not 48.
                const size_t count = std::min(tileRowBytes, rowBytes - from);
                for (int r = 0; r < page.tileSize && ty + r < page.height; ++r)
                    std::memcpy(&tile[r * tileRowBytes], &page.packedRows[(ty + r) * rowBytes + from], count);
                // After a first failure the && skips the remaining writes, and the error is thrown
                // only once the file is closed.
                ok = ok && TIFFWriteTile(tiff, tile.data(), uint32_t(tx), uint32_t(ty), 0, 0) >= 0;
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(page.rowsPerStrip));
        std::vector<uint8_t> row(rowBytes);
        for (int y = 0; y < page.height; ++y) {
            // TIFFWriteScanline takes a buffer it may write to, while the page is const, so each
            // row goes through a copy.
            std::memcpy(row.data(), &page.packedRows[y * rowBytes], rowBytes);
            ok = ok && TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) >= 0;
        }
    }
    // Closing writes out the remaining data and the directory, so the file must not be read back
    // before this.
    TIFFClose(tiff);
    if (!ok) throw std::runtime_error("libtiff could not write the test picture");
    return readFileBytes(path);
}

#endif

}  // namespace ombrel::test
