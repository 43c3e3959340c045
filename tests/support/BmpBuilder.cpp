#include "support/BmpBuilder.h"

namespace ombrel::test {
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

std::vector<uint8_t> BmpBuilder::build() const {
    std::vector<uint8_t> info;
    put32(info, infoSize);
    put32(info, static_cast<uint32_t>(width));
    put32(info, static_cast<uint32_t>(height));
    put16(info, 1);
    put16(info, bitCount);
    put32(info, compression);
    put32(info, static_cast<uint32_t>(pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, clrUsed);
    put32(info, 0);
    if (infoSize > kInfoHeaderBytes) {
        for (uint32_t m : masks) put32(info, m);
        info.resize(infoSize, 0);
    } else {
        for (uint32_t m : masks) put32(info, m);
    }
    for (const RgbQuad& q : palette) {
        info.push_back(q.rgbBlue);
        info.push_back(q.rgbGreen);
        info.push_back(q.rgbRed);
        info.push_back(q.rgbReserved);
    }
    info.resize(info.size() + gap, 0xEE);

    const uint32_t offBits = offBitsOverride >= 0 ? static_cast<uint32_t>(offBitsOverride)
                                                  : static_cast<uint32_t>(kFileHeaderBytes + info.size());
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(kFileHeaderBytes + info.size() + pixels.size()));
    put16(out, 0);
    put16(out, 0);
    put32(out, offBits);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> paddedRows(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
    }
    return out;
}

}  // namespace ombrel::test
