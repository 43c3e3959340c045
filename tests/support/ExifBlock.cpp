/*
 * Serialises TIFF directories behind an EXIF prefix, with one writer applying the chosen byte
 * order to each number. Directories are appended strictly in sequence, so the link from the first
 * to the second is computed from the entry count before either is written.
 */
#include "support/ExifBlock.h"

namespace ombrel::test {
namespace {

struct Writer {
    std::vector<uint8_t>& out;
    bool bigEndian;
    void u16(uint32_t v) {
        if (bigEndian) {
            out.push_back(uint8_t(v >> 8));
            out.push_back(uint8_t(v));
        } else {
            out.push_back(uint8_t(v));
            out.push_back(uint8_t(v >> 8));
        }
    }
    void u32(uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
    void directory(const std::vector<TiffEntry>& entries, uint32_t next) {
        u16(static_cast<uint32_t>(entries.size()));
        for (const TiffEntry& e : entries) {
            u16(e.tag);
            u16(e.type);
            u32(e.count);
            // A SHORT fills the first two bytes of the value field in either byte order.
            // Big-endian 6 must be 00 06 00 00, whereas u32 would write 00 00 00 06. With a count
            // of 2 the second value is 0.
            if (e.type == kTypeShort && e.count <= 2) {
                u16(e.value);
                u16(0);
            } else {
                u32(e.value);
            }
        }
        u32(next);
    }
};

}  // namespace

std::vector<uint8_t> exifBlock(const std::vector<TiffEntry>& first, bool bigEndian,
                               const std::vector<TiffEntry>& second) {
    std::vector<uint8_t> out = {'E', 'x', 'i', 'f', 0, 0};
    Writer w{out, bigEndian};
    out.push_back(bigEndian ? 'M' : 'I');
    out.push_back(bigEndian ? 'M' : 'I');
    w.u16(42);
    w.u32(8);  // directory 0 right after the header
    // Offsets count from the TIFF header.
    const uint32_t firstEnd = 8 + 2 + 12 * static_cast<uint32_t>(first.size()) + 4;
    // With one entry firstEnd is 8 + 2 + 12 + 4 = 26, which excludes the six "Exif" bytes. The
    // second directory must therefore be written straight after the first; a link of 0 ends the
    // chain.
    w.directory(first, second.empty() ? 0 : firstEnd);
    if (!second.empty()) w.directory(second, 0);
    return out;
}

std::vector<uint8_t> exifOrientation(uint16_t value, bool bigEndian) {
    return exifBlock({{kTagOrientation, kTypeShort, 1, value}}, bigEndian);
}

}  // namespace ombrel::test
