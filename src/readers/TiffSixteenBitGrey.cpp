#include "readers/TiffSixteenBitGrey.h"

#include <algorithm>
#include <vector>

#include "readers/PictureRecord.h"
#include "readers/RowConversion.h"
#include "readers/TiffLibrary.h"

namespace ombrel {
namespace {

constexpr uint32_t kFullScale = 65535;

enum class Alpha { kNone, kStraight, kPremultiplied };

struct GreyLayout {
    uint16_t samples = 1;  // per pixel: grey, then alpha and any other extra samples
    bool minIsWhite = false;
    bool planes = false;  // each sample in a plane of its own
    Alpha alpha = Alpha::kNone;
};

// Whether the second sample is alpha, judged as libtiff's RGBA reading
// judges it for 8-bit pages, so that the same picture composes alike at
// either depth: when the first extra sample says it is alpha, and an
// unspecified one only when there are more than three samples.
Alpha alphaOf(TIFF* tiff, uint16_t samples) {
    uint16_t extras = 0;
    uint16_t* kinds = nullptr;
    libtiff().getFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extras, &kinds);
    if (extras == 0 || !kinds) return Alpha::kNone;
    switch (kinds[0]) {
        case EXTRASAMPLE_ASSOCALPHA:
            return Alpha::kPremultiplied;
        case EXTRASAMPLE_UNASSALPHA:
            return Alpha::kStraight;
        default:
            return samples > 3 ? Alpha::kPremultiplied : Alpha::kNone;
    }
}

GreyLayout layoutOf(TIFF* tiff) {
    GreyLayout layout;
    uint16_t planar = PLANARCONFIG_CONTIG, photometric = PHOTOMETRIC_MINISBLACK;
    libtiff().getFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    libtiff().getFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    libtiff().getField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    layout.minIsWhite = photometric == PHOTOMETRIC_MINISWHITE;
    layout.planes = planar == PLANARCONFIG_SEPARATE && layout.samples > 1;
    layout.alpha = layout.samples > 1 ? alphaOf(tiff, layout.samples) : Alpha::kNone;
    return layout;
}

// The page's samples brought to bytes, interleaved, rows top first, as the
// strips or tiles are decoded (in any order, and a plane at a time).
class ReducedPage {
public:
    ReducedPage(const GreyLayout& layout, uint32_t width, uint8_t* bytes)
        : layout_(layout), width_(width), bytes_(bytes) {}

    // `count` pixels of the piece's samples (all of them, or plane
    // `plane`'s) for the pixels from (x, y) rightwards.
    void put(const uint16_t* in, uint32_t count, uint32_t x, uint32_t y, uint16_t plane) {
        const uint16_t inSamples = layout_.planes ? 1 : layout_.samples;
        uint8_t* out = bytes_ + (size_t(y) * width_ + x) * layout_.samples;
        for (uint32_t i = 0; i < count; ++i, in += inSamples, out += layout_.samples)
            for (uint16_t s = 0; s < inSamples; ++s) {
                const uint16_t sample = layout_.planes ? plane : s;
                const uint32_t v = sample == 0 && layout_.minIsWhite ? kFullScale - in[s] : in[s];
                out[sample] = reduceToByte(v, kFullScale);
            }
    }

private:
    const GreyLayout& layout_;
    uint32_t width_;
    uint8_t* bytes_;
};

bool readStrips(TIFF* tiff, uint16_t planes, uint32_t width, uint32_t height, uint16_t* line, ReducedPage& page) {
    for (uint16_t plane = 0; plane < planes; ++plane)
        for (uint32_t y = 0; y < height; ++y) {
            if (libtiff().readScanline(tiff, line, y, plane) < 0) return false;
            page.put(line, width, 0, y, plane);
        }
    return true;
}

bool readTiles(TIFF* tiff, uint16_t planes, uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight,
               size_t tileRowSamples, uint16_t* tile, ReducedPage& page) {
    for (uint16_t plane = 0; plane < planes; ++plane)
        for (uint32_t ty = 0; ty < height; ty += tileHeight)
            for (uint32_t tx = 0; tx < width; tx += tileWidth) {
                if (libtiff().readTile(tiff, tile, tx, ty, 0, plane) < 0) return false;
                const uint32_t count = std::min(tileWidth, width - tx);
                for (uint32_t r = 0; r < tileHeight && ty + r < height; ++r)
                    page.put(tile + r * tileRowSamples, count, tx, ty + r, plane);
            }
    return true;
}

}  // namespace

ReadOutcome readSixteenBitGreyPage(TIFF* tiff, uint32_t width, uint32_t height, int64_t fileBytes,
                                   int64_t heldBytes, bool& decodingPixels, CDib& picture) {
    const GreyLayout layout = layoutOf(tiff);
    ReadOutcome outcome = checkClaimedSize(width, height, 24);
    if (!outcome.ok()) return outcome;

    const bool tiled = libtiff().isTiled(tiff);
    const uint16_t planes = layout.planes ? layout.samples : 1;
    const uint64_t pieceSamples = layout.planes ? 1u : layout.samples;
    uint32_t tileWidth = 0, tileHeight = 0;
    int64_t pieceBytes = 0, pieceRowBytes = 0;  // a scanline, or a tile and its rows
    if (tiled) {
        libtiff().getField(tiff, TIFFTAG_TILEWIDTH, &tileWidth);
        libtiff().getField(tiff, TIFFTAG_TILELENGTH, &tileHeight);
        pieceBytes = libtiff().tileSize64(tiff);
        pieceRowBytes = libtiff().tileRowSize64(tiff);
        if (tileWidth == 0 || tileHeight == 0 || uint64_t(pieceRowBytes) < 2 * pieceSamples * tileWidth ||
            pieceBytes < pieceRowBytes * tileHeight)
            return ReadOutcome::failed(ReadStatus::kDamaged);
    } else {
        pieceBytes = libtiff().scanlineSize64(tiff);
        if (uint64_t(pieceBytes) < 2 * pieceSamples * width) return ReadOutcome::failed(ReadStatus::kDamaged);
    }
    const int64_t libraryPiece = std::max<int64_t>(tiled ? libtiff().tileSize64(tiff) : libtiff().stripSize64(tiff), 0);
    // What is held of the file, the strip or tile libtiff decodes, ours it
    // decodes into, and the page's samples as bytes.
    DecodeCost cost{width, height, 24};
    cost.workingBytes = heldBytes + libraryPiece + pieceBytes + int64_t{layout.samples} * width * height;
    outcome = admitDecoding(cost, fileBytes);
    if (!outcome.ok()) return outcome;

    ZeroedBuffer<uint16_t> piece = zeroedBuffer<uint16_t>(size_t(pieceBytes + 1) / 2);
    ZeroedBuffer<uint8_t> reduced = zeroedBuffer<uint8_t>(size_t(layout.samples) * width * height);
    if (!piece || !reduced) return ReadOutcome::outOfMemory(width, height);
    outcome = makeRecord(picture, width, height, 24);
    if (!outcome.ok()) return outcome;

    decodingPixels = true;
    ReducedPage page(layout, width, reduced.get());
    const bool read = tiled ? readTiles(tiff, planes, width, height, tileWidth, tileHeight,
                                        size_t(pieceRowBytes) / 2, piece.get(), page)
                            : readStrips(tiff, planes, width, height, piece.get(), page);
    if (!read) return ReadOutcome::failed(ReadStatus::kDamaged);

    // Rows as stored, as the 8-bit pages' are (the record carries the
    // page's orientation); a page without alpha is opaque.
    std::vector<uint8_t> rgba(size_t(width) * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* in = reduced.get() + size_t(y) * width * layout.samples;
        for (uint32_t x = 0; x < width; ++x, in += layout.samples) {
            uint8_t* out = &rgba[4 * size_t(x)];
            out[0] = out[1] = out[2] = in[0];
            out[3] = layout.alpha == Alpha::kNone ? 255 : in[1];
        }
        storeRgbaRow(rgba.data(), picture.GetWidth(), layout.alpha != Alpha::kStraight, rowFromTop(picture, int32_t(y)));
    }
    return ReadOutcome::done();
}

}  // namespace ombrel
