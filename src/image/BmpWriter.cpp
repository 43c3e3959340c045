#include "image/BmpWriter.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "image/Dib.h"

namespace ombrel {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

}  // namespace

bool writeBmpFile(const CDib& dib, const char* path) {
    if (!dib.IsValid() || dib.GetWidth() < 0 || dib.GetHeight() < 0) return false;
    const uint8_t bits = dib.GetBitCount();
    const bool palette = bits == 1 || bits == 4 || bits == 8;
    const uint32_t colors = palette && dib.GetColorTable() ? dib.GetColors() : 0;
    const bool masks = bits == 16;
    const int64_t rowBytes = CDib::RowBytes64(dib.GetWidth(), bits) * dib.GetHeight();
    if (rowBytes > dib.GetPixelBytes()) return false;

    std::vector<uint8_t> head;
    const uint32_t offBits = kFileHeaderBytes + kInfoHeaderBytes + (masks ? 12 : 0) + 4 * colors;
    head.push_back('B');
    head.push_back('M');
    put32(head, static_cast<uint32_t>(offBits + rowBytes));
    put32(head, 0);
    put32(head, offBits);
    put32(head, kInfoHeaderBytes);
    put32(head, static_cast<uint32_t>(dib.GetWidth()));
    put32(head, static_cast<uint32_t>(dib.GetHeight()));
    put16(head, 1);
    put16(head, bits);
    put32(head, masks ? kBiBitfields : kBiRgb);
    put32(head, static_cast<uint32_t>(rowBytes));
    put32(head, static_cast<uint32_t>(dib.GetInfoHeader().biXPelsPerMeter));
    put32(head, static_cast<uint32_t>(dib.GetInfoHeader().biYPelsPerMeter));
    put32(head, colors);
    put32(head, 0);
    if (masks) {
        put32(head, 0xF800);
        put32(head, 0x07E0);
        put32(head, 0x001F);
    }
    for (uint32_t i = 0; i < colors; ++i) {
        const RgbQuad& q = dib.GetColorTable()[i];
        head.insert(head.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    }

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file(std::fopen(path, "wb"));
    if (!file) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file.get()) == head.size();
    if (ok && rowBytes > 0)
        ok = std::fwrite(dib.GetPixels(), 1, static_cast<size_t>(rowBytes), file.get()) ==
             static_cast<size_t>(rowBytes);
    return std::fclose(file.release()) == 0 && ok;
}

}  // namespace ombrel
