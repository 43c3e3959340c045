/*
 * Collects the info header, masks, palette and gap in one buffer first, because the file header
 * that precedes them needs their total length. The file header, that buffer and the pixels are
 * then joined. Fields are written as given, without checking that they agree with each other, so
 * contradictory files can be built.
 */
#include "support/BmpBuilder.h"

#include "image/LittleEndian.h"

namespace ombrel::test {
std::vector<uint8_t> BmpBuilder::build() const {
    std::vector<uint8_t> info;
    putLe32(info, infoSize);
    putLe32(info, static_cast<uint32_t>(width));
    putLe32(info, static_cast<uint32_t>(height));
    putLe16(info, 1);
    putLe16(info, bitCount);
    putLe32(info, compression);
    putLe32(info, static_cast<uint32_t>(pixels.size()));
    putLe32(info, 2835);
    putLe32(info, 2835);
    putLe32(info, clrUsed);
    putLe32(info, 0);
    // At this point info holds 40 bytes. In a longer header the masks count as part of it and
    // zeros fill the rest: three masks reach 52 bytes, then padding goes up to infoSize. After a
    // 40-byte header they are extra bytes.
    if (infoSize > kInfoHeaderBytes) {
        for (uint32_t m : masks) putLe32(info, m);
        info.resize(infoSize, 0);
    } else {
        for (uint32_t m : masks) putLe32(info, m);
    }
    for (const RgbQuad& q : palette) {
        info.push_back(q.rgbBlue);
        info.push_back(q.rgbGreen);
        info.push_back(q.rgbRed);
        info.push_back(q.rgbReserved);
    }
    info.resize(info.size() + gap, 0xEE);

    // Without an override, a plain 24-bit file gets 14 + 40 = 54. An override changes this field
    // alone; the pixels stay where they are.
    const uint32_t offBits = offBitsOverride >= 0 ? static_cast<uint32_t>(offBitsOverride)
                                                  : static_cast<uint32_t>(kFileHeaderBytes + info.size());
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    putLe32(out, static_cast<uint32_t>(kFileHeaderBytes + info.size() + pixels.size()));
    putLe16(out, 0);
    putLe16(out, 0);
    putLe32(out, offBits);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::vector<uint8_t> paddedRows(const std::vector<std::vector<uint8_t>>& rows) {
    std::vector<uint8_t> out;
    for (const auto& row : rows) {
        out.insert(out.end(), row.begin(), row.end());
        // The outer % 4 keeps full rows unpadded: 5 bytes get 3 zeros, 8 bytes get none.
        out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
    }
    return out;
}

}  // namespace ombrel::test
