#pragma once
// Padding a JPEG file up to an exact byte count without touching its
// picture, for forms that want a file of at least so many bytes.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel {

// A COM segment is its marker (2 bytes), a length (2 bytes, counting itself)
// and at most 65533 bytes of comment.
constexpr size_t kComSegmentLeast = 4;
constexpr size_t kComSegmentMost = 4 + 65533;

// Grows `file` to exactly `targetBytes` by inserting padding right after its
// JFIF APP0 segment, before the tables and the frame. Four bytes or more go
// in COM segments of spaces, shared evenly over as few segments as hold
// them. One to three bytes are too few for a segment: they become 0xFF fill
// bytes before the next marker, which the JPEG standard allows before any
// marker and decoders skip. Returns false, leaving the file as it was, when
// it does not start with SOI and a JFIF APP0 segment or is already larger
// than the target; a file of exactly the target is left as it is.
bool padJpegTo(std::vector<uint8_t>& file, size_t targetBytes);

}  // namespace ombrel
