/*
 * Builds the headers and colour table in one buffer, then writes that buffer and the pixel block
 * as two writes. The checks and sizes come first, because the headers state offsets and lengths
 * that must match what follows them. The path overload opens the file, hands it to the stream
 * overload and closes it.
 */
#include "image/BmpWriter.h"

#include <cstdio>
#include <vector>

#include "image/Dib.h"
#include "image/LittleEndian.h"

namespace ombrel {

bool writeBmpFile(const CDib& dib, std::FILE* file) {
    if (!file || !dib.IsValid() || dib.GetWidth() < 0 || dib.GetHeight() < 0) return false;
    const uint8_t bits = dib.GetBitCount();
    const bool palette = bits == 1 || bits == 4 || bits == 8;
    // A palette picture always gets a table: with none, a reader would take
    // the depth's full table from the pixel bytes. Entries the record lacks
    // are black, as the record draws and converts them.
    const uint32_t known = dib.GetColorTable() ? dib.GetColors() : 0;
    const uint32_t colors = !palette ? 0 : known > 0 ? known : (1u << bits);
    const bool masks = bits == 16;
    const int64_t rowBytes = CDib::BlockBytes64(dib.GetWidth(), bits, dib.GetHeight());
    // The second write takes rowBytes straight from the pixel block, so a shorter block is refused
    // before anything is written.
    if (rowBytes > dib.GetPixelBytes()) return false;

    std::vector<uint8_t> head;
    // Where the pixels start: 14 + 40 + 4 * 256 = 1078 for an 8-bit picture with a full table, 14
    // + 40 + 12 = 66 for 16 bits.
    const uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes + (masks ? 12 : 0) + 4 * colors;
    head.push_back('B');
    head.push_back('M');
    putLe32(head, static_cast<uint32_t>(offBits + rowBytes));
    putLe32(head, 0);
    putLe32(head, offBits);
    putLe32(head, kInfoHeaderBytes);
    putLe32(head, static_cast<uint32_t>(dib.GetWidth()));
    putLe32(head, static_cast<uint32_t>(dib.GetHeight()));
    putLe16(head, 1);
    putLe16(head, bits);
    putLe32(head, masks ? kBiBitfields : kBiRgb);
    putLe32(head, static_cast<uint32_t>(rowBytes));
    putLe32(head, static_cast<uint32_t>(dib.GetInfoHeader().biXPelsPerMeter));
    putLe32(head, static_cast<uint32_t>(dib.GetInfoHeader().biYPelsPerMeter));
    putLe32(head, colors);
    putLe32(head, 0);
    if (masks) {
        putLe32(head, 0xF800);
        putLe32(head, 0x07E0);
        putLe32(head, 0x001F);
    }
    for (uint32_t i = 0; i < colors; ++i) {
        const RgbQuad q = i < known ? dib.GetColorTable()[i] : RgbQuad{};
        head.insert(head.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }

    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    if (ok && rowBytes > 0)
        ok = std::fwrite(dib.GetPixels(), 1, static_cast<size_t>(rowBytes), file) ==
             static_cast<size_t>(rowBytes);
    return ok;
}

bool writeBmpFile(const CDib& dib, const char* path) {
    if (!dib.IsValid()) return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    const bool ok = writeBmpFile(dib, file);
    // fclose comes first so that the file is closed even after a failed write; it also reports
    // buffered bytes that could not be flushed.
    return std::fclose(file) == 0 && ok;
}

}  // namespace ombrel
