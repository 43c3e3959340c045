#pragma once
// What every reader's tests check the same way: every prefix of a sound file
// is refused, and a refused read leaves the record empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/Dib.h"
#include "image/ReadOutcome.h"
#include "support/TempDir.h"

namespace ombrel::test {

using Reader = ReadOutcome (*)(CDib&, const std::string&);

inline const char* statusName(ReadStatus s) {
    switch (s) {
        case ReadStatus::kDone: return "done";
        case ReadStatus::kCannotOpen: return "cannot open";
        case ReadStatus::kNotRegularFile: return "not a regular file";
        case ReadStatus::kNotThisKind: return "not this kind";
        case ReadStatus::kUnsupported: return "unsupported";
        case ReadStatus::kDamaged: return "damaged";
        case ReadStatus::kTooLarge: return "too large";
        case ReadStatus::kOutOfMemory: return "out of memory";
        case ReadStatus::kNotInThisBuild: return "not in this build";
    }
    return "?";
}

// Reads the bytes as a file into `picture`.
inline ReadOutcome readBytes(Reader read, CDib& picture, const TempDir& dir, const std::vector<uint8_t>& bytes) {
    return read(picture, dir.write("picture", bytes));
}

// Every cut of the file, from no byte to all but the last, is refused as
// damaged or as not of the kind (too short for a signature), and leaves the
// record empty; the whole file reads. `allowed` admits one more refusal
// (a cut inside a header may read as unsupported).
inline void expectEveryCutRefused(Reader read, const std::vector<uint8_t>& file,
                                  ReadStatus allowed = ReadStatus::kDamaged) {
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(readBytes(read, picture, dir, file).ok());
    for (size_t cut = 0; cut < file.size(); ++cut) {
        const std::vector<uint8_t> head(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        const ReadOutcome outcome = readBytes(read, picture, dir, head);
        const ReadStatus s = outcome.status;
        EXPECT_TRUE(s == ReadStatus::kDamaged || s == ReadStatus::kNotThisKind || s == allowed)
            << "cut at " << cut << " of " << file.size() << ": " << statusName(s);
        EXPECT_FALSE(picture.IsValid()) << "cut at " << cut;
        EXPECT_EQ(picture.GetPixels(), nullptr) << "cut at " << cut;
    }
}

// A file that must be refused with `expected`, leaving the record empty.
struct RefusedFile {
    const char* what;
    std::vector<uint8_t> bytes;
    ReadStatus expected = ReadStatus::kDamaged;
};

inline void expectRefused(Reader read, const std::vector<RefusedFile>& files) {
    TempDir dir;
    for (const RefusedFile& f : files) {
        CDib picture;
        const ReadOutcome outcome = readBytes(read, picture, dir, f.bytes);
        EXPECT_EQ(outcome.status, f.expected) << f.what << ": " << statusName(outcome.status);
        EXPECT_FALSE(picture.IsValid()) << f.what;
        EXPECT_EQ(picture.GetPixels(), nullptr) << f.what;
    }
}

// A file claiming a picture of width x height refused as too large, with
// that claim and the 24-bit block it would need, before any pixel was read.
inline void expectTooLarge(Reader read, const std::vector<uint8_t>& bytes, int64_t width, int64_t height) {
    TempDir dir;
    CDib picture;
    const ReadOutcome outcome = readBytes(read, picture, dir, bytes);
    EXPECT_EQ(outcome.status, ReadStatus::kTooLarge) << width << " x " << height << ": " << statusName(outcome.status);
    EXPECT_EQ(outcome.width, width);
    EXPECT_EQ(outcome.height, height);
    EXPECT_EQ(outcome.blockBytes, (3 * width + 3) / 4 * 4 * height);
    EXPECT_FALSE(picture.IsValid());
}

inline void putBe32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace ombrel::test
