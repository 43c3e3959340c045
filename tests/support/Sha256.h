#pragma once
// The SHA-256 digest of bytes, as lowercase hex: what a test keeps of an
// output to tell, later, whether the same bytes still come out.

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel::test {

std::string sha256Hex(const uint8_t* data, size_t size);
inline std::string sha256Hex(const std::vector<uint8_t>& bytes) { return sha256Hex(bytes.data(), bytes.size()); }
inline std::string sha256Hex(const std::string& bytes) {
    return sha256Hex(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace ombrel::test
