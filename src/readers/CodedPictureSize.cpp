/*
 * Finds the picture size that an HEVC or AV1 stream declares, from its sequence headers alone,
 * without decoding a picture. Both parsers step through the header bit by bit, because the size
 * sits behind optional fields whose presence and length depend on earlier ones. Running out of
 * bits is remembered by the bit reader and tested before a size is stored, so a header cut short
 * leaves the caller's size as it was.
 */
#include "readers/CodedPictureSize.h"

#include <algorithm>
#include <vector>

namespace ombrel {
namespace {

// Bits most significant first; reading past the end gives zeros and marks
// the reader failed.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool ok() const { return ok_; }
    uint64_t bits(int count) {
        uint64_t v = 0;
        for (int i = 0; i < count; ++i) {
            // The position counts bits, not bytes. A read that runs out part way gives 0, not the
            // bits gathered so far.
            if (at_ >= size_ * 8) {
                ok_ = false;
                return 0;
            }
            v = v << 1 | ((data_[at_ / 8] >> (7 - at_ % 8)) & 1);
            ++at_;
        }
        return v;
    }
    void skip(int count) { bits(count); }
    // Exp-Golomb, as HEVC writes unsigned values; at most 32 leading zeros.
    uint64_t ue() {
        // The zeros before the first 1 say how many bits follow it: 00101 has two, so the value is
        // 4 - 1 + 1 = 4.
        int zeros = 0;
        while (bits(1) == 0) {
            if (!ok_ || ++zeros > 32) {
                ok_ = false;
                return 0;
            }
        }
        return (uint64_t{1} << zeros) - 1 + bits(zeros);
    }
    // AV1's variable-length code.
    uint64_t uvlc() {
        int zeros = 0;
        while (bits(1) == 0) {
            if (!ok_) return 0;
            if (++zeros >= 32) return UINT32_MAX;
        }
        return (uint64_t{1} << zeros) - 1 + bits(zeros);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    bool ok_ = true;
};

constexpr int kHevcSequenceParameterSet = 33;
constexpr int kAv1SequenceHeader = 1;

}  // namespace

bool hevcSequenceSize(const uint8_t* nal, size_t size, CodedSize& coded) {
    // The unit type is the six bits after the top one: a first byte of 0x42 gives 33. The payload
    // starts after this two-byte header.
    if (size < 2 || ((nal[0] >> 1) & 0x3F) != kHevcSequenceParameterSet) return false;
    // The payload without its emulation prevention bytes (00 00 03).
    std::vector<uint8_t> payload;
    payload.reserve(size);
    int zeros = 0;
    for (size_t i = 2; i < size; ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        payload.push_back(nal[i]);
    }
    BitReader r(payload.data(), payload.size());
    r.skip(4);  // video parameter set id
    const int subLayers = static_cast<int>(r.bits(3));
    r.skip(1);
    r.skip(96);  // the general profile, tier and level
    bool profilePresent[8] = {}, levelPresent[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profilePresent[i] = r.bits(1) != 0;
        levelPresent[i] = r.bits(1) != 0;
    }
    // The flag pairs fill eight slots once there is a sublayer: with 3, six bits were read and ten
    // are passed over.
    if (subLayers > 0) r.skip(2 * (8 - subLayers));
    for (int i = 0; i < subLayers; ++i) r.skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
    r.ue();  // sequence parameter set id
    if (r.ue() == 3) r.skip(1);  // 4:4:4, and whether its planes are coded apart
    const uint64_t width = r.ue();
    const uint64_t height = r.ue();
    if (!r.ok()) return false;
    coded.width = static_cast<int64_t>(width);
    coded.height = static_cast<int64_t>(height);
    return true;
}

namespace {

// One AV1 sequence header's largest frame size.
bool av1HeaderSize(const uint8_t* data, size_t size, CodedSize& coded) {
    BitReader r(data, size);
    r.skip(3);  // profile
    r.skip(1);  // still picture
    if (r.bits(1)) {
        r.skip(5);  // the reduced header: a level only
    } else {
        bool decoderModel = false;
        int delayBits = 0;
        if (r.bits(1)) {  // timing information
            r.skip(64);
            if (r.bits(1)) r.uvlc();
            decoderModel = r.bits(1) != 0;
            if (decoderModel) {
                delayBits = static_cast<int>(r.bits(5)) + 1;
                r.skip(32 + 5 + 5);
            }
        }
        const bool displayDelay = r.bits(1) != 0;
        const int points = static_cast<int>(r.bits(5)) + 1;
        for (int i = 0; i < points && r.ok(); ++i) {
            r.skip(12);
            if (r.bits(5) > 7) r.skip(1);
            // Two delays of delayBits each and one flag, so the length read with the decoder model
            // is needed here.
            if (decoderModel && r.bits(1)) r.skip(2 * delayBits + 1);
            if (displayDelay && r.bits(1)) r.skip(4);
        }
    }
    const int widthBits = static_cast<int>(r.bits(4)) + 1;
    const int heightBits = static_cast<int>(r.bits(4)) + 1;
    // Sizes are stored less one, in 1 to 16 bits: a width of 1920 is 1919 in 11 bits.
    const uint64_t width = r.bits(widthBits) + 1;
    const uint64_t height = r.bits(heightBits) + 1;
    if (!r.ok()) return false;
    coded.width = static_cast<int64_t>(width);
    coded.height = static_cast<int64_t>(height);
    return true;
}

}  // namespace

bool av1SequenceSize(const uint8_t* obus, size_t size, CodedSize& coded) {
    bool found = false;
    size_t at = 0;
    while (at < size) {
        const uint8_t header = obus[at++];
        const int type = (header >> 3) & 15;
        if (header & 4) ++at;  // the extension byte
        if (!(header & 2)) break;  // no size field: the rest is one OBU, unread
        uint64_t length = 0;
        for (int i = 0; i < 8 && at < size; ++i) {
            const uint8_t byte = obus[at++];
            // Seven bits a byte, lowest first, the top bit meaning more follow: 0x96 0x01 is 22 +
            // 128 = 150.
            length |= uint64_t(byte & 0x7F) << (7 * i);
            if (!(byte & 0x80)) break;
        }
        // The extension byte may have moved the position past the end, where size - at would wrap
        // round, so that is tested first.
        if (at > size || length > size - at) break;
        CodedSize one;
        if (type == kAv1SequenceHeader && av1HeaderSize(obus + at, static_cast<size_t>(length), one)) {
            // Width and height grow separately, starting from what the caller passed in.
            coded.width = std::max(coded.width, one.width);
            coded.height = std::max(coded.height, one.height);
            found = true;
        }
        at += static_cast<size_t>(length);
    }
    return found;
}

}  // namespace ombrel
