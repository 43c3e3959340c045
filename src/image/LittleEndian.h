/*
 * Reads and appends 16- and 32-bit integers low byte first, whatever the host's byte order.
 */
#pragma once
// Little-endian integers as BMP files store them.

#include <cstdint>
#include <vector>

namespace ombrel {

inline uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t le32(const uint8_t* p) {
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot
    // touch a sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline void putLe16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first: 0x11223344 is appended as 44 33 22 11.
inline void putLe32(std::vector<uint8_t>& out, uint32_t v) {
    putLe16(out, v & 0xFFFF);
    putLe16(out, v >> 16);
}

}  // namespace ombrel
