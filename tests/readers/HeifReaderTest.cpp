/*
 * Compares the picture records made from stored HEIC and AVIF files with what libheif decodes from
 * the same bytes, then checks that cut, damaged or oversized files are refused with the right
 * status and claimed size. The altered files are patched copies: find() locates a box type and the
 * bytes around it are rewritten. gridFile() builds a new container around one coded tile, while
 * withCodedSize() puts a rewritten HEVC parameter set into hvcC and then corrects the box sizes
 * and iloc offsets that the change upsets. In the grid and coded-size tests, fileBytes tells the
 * two refusals for cost apart: the file's size when the picture is too much for its file, 0 when
 * it is too much for memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/Dib.h"
#include "readers/FormatReaders.h"
#include "readers/HeifCanvas.h"
#include "ReaderTestSupport.h"
#include "support/FileReads.h"
#include "support/ReaderFixtures.h"
#include "support/StoredPictures.h"
#include "support/TempDir.h"

namespace ombrel {
namespace {

using namespace test;

// The files are stored ones (tests/pictures/), made once with libheif's
// encoders, which the Windows build lacks: the same tests run everywhere
// the decoders are.

TEST(HeifReader, ReadsThePrimaryPictureAsLibheifDecodesIt) {
    for (bool alpha : {false, true}) {
        const std::vector<uint8_t>& file =
            storedPicture(alpha ? "gradient-40x24-alpha.heic" : "gradient-40x24.heic");
        TempDir dir;
        CDib picture;
        const ReadOutcome outcome = test::readHeifFile(picture, dir.write("in.heic", file));
        ASSERT_TRUE(outcome.ok()) << alpha << ": " << statusName(outcome.status);
        // The record has 24 bits a pixel for the file with alpha too, so both runs share the same
        // expectations.
        ASSERT_EQ(picture.GetBitCount(), 24);
        EXPECT_EQ(picture.GetWidth(), 40);
        EXPECT_EQ(picture.GetHeight(), 24);
        EXPECT_EQ(layoutProblems(picture), "");
        EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file))) << alpha;
    }
}

TEST(HeifReader, TheFilesRotationIsApplied) {
    const std::vector<uint8_t>& file = storedPicture("gradient-40x24-quarter-turn.heic");
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(test::readHeifFile(picture, dir.write("in.heic", file)).ok());
    // The quarter turn swaps the sides: the 40 x 24 gradient has to come out 24 wide and 40 high.
    EXPECT_EQ(picture.GetWidth(), 24);
    EXPECT_EQ(picture.GetHeight(), 40);
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file)));
}

TEST(HeifReader, AnAvifFileIsReadAsLibheifDecodesIt) {
    const std::vector<uint8_t>& file = storedPicture("gradient-24x16-alpha.avif");
    TempDir dir;
    CDib picture;
    ASSERT_TRUE(test::readHeifFile(picture, dir.write("in.avif", file)).ok());
    EXPECT_EQ(layoutProblems(picture), "");
    EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file)));
}

// Files made otherwise (through ImageMagick: the HEIC a grid of tiles, the
// AVIF with a colour description), HEVC and AV1: the picture libheif
// decodes, upright, at the size the file gives.
TEST(StoredHeifFile, IsReadAsLibheifDecodesIt) {
    for (const char* name : {"portrait.heic", "portrait.avif"}) {
        const std::vector<uint8_t>& file = storedPicture(name);
        TempDir dir;
        CDib picture;
        const ReadOutcome outcome = test::readHeifFile(picture, dir.write(name, file));
        ASSERT_TRUE(outcome.ok()) << name << ": " << statusName(outcome.status);
        EXPECT_EQ(picture.GetWidth(), 48) << name;
        EXPECT_EQ(picture.GetHeight(), 64) << name;
        EXPECT_EQ(layoutProblems(picture), "") << name;
        EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file))) << name;
    }
}

TEST(HeifReader, EveryCutOfAFileIsRefused) {
    expectEveryCutRefused(test::readHeifFile, storedPicture("gradient-16x8-alpha.heic"), ReadStatus::kUnsupported);
}

// Gives the offset of the first match of the text, which for a box is its type: the box's 32-bit
// size is 4 bytes before it and its body 4 bytes after it. A missing text throws, so that no
// caller patches bytes at a made-up offset.
size_t find(const std::vector<uint8_t>& bytes, const char* text) {
    const std::string needle(text);
    const auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    if (at == bytes.end()) throw std::runtime_error(std::string("no ") + text);
    return static_cast<size_t>(at - bytes.begin());
}

TEST(HeifReader, DamagedFilesAreRefused) {
    const std::vector<uint8_t>& sound = storedPicture("gradient-16x8.heic");
    std::vector<RefusedFile> cases;
    {
        RefusedFile c{"the meta box longer than the file", sound};
        // The size field is just before the type, hence the step back of 4. The file's length
        // stays as it was, so only the claim is wrong.
        putBe32(c.bytes, find(sound, "meta") - 4, 0x7FFFFFF0);
        cases.push_back(c);
    }
    {
        RefusedFile c{"the picture data in the wrong place (iloc offset)", sound};
        // The extent's offset points beyond the file.
        const size_t mdat = find(sound, "mdat");
        c.bytes.resize(mdat + 12);
        putBe32(c.bytes, mdat - 4, 12);
        cases.push_back(c);
    }
    {
        RefusedFile c{"the coded picture overwritten", sound};
        const size_t mdat = find(sound, "mdat");
        // Starts after the box type, so the container still parses and only the coded data is
        // spoilt. The XOR with the index makes the bytes differ from one to the next.
        for (size_t i = mdat + 4; i < c.bytes.size(); ++i) c.bytes[i] = static_cast<uint8_t>(0xA5 ^ i);
        cases.push_back(c);
    }
    expectRefused(test::readHeifFile, cases);
}

TEST(HeifReader, AClaimTooLargeIsRefusedBeforeDecoding) {
    std::vector<uint8_t> bytes = storedPicture("gradient-16x8.heic");
    // Every spatial extent property (version and flags, width, height).
    const std::string text(bytes.begin(), bytes.end());
    // The offsets come from an unpatched copy and stay right because the patches overwrite bytes
    // without moving any. From the type, 4 bytes of type and 4 of version and flags come first, so
    // the width is at +8 and the height at +12.
    for (size_t ispe = text.find("ispe"); ispe != std::string::npos; ispe = text.find("ispe", ispe + 1)) {
        putBe32(bytes, ispe + 8, 100000);
        putBe32(bytes, ispe + 12, 90000);
    }
    expectTooLarge(test::readHeifFile, bytes, 100000, 90000);
}

// ---- Grids, written here from a coded tile of libheif's: the tile's
// decoder configuration (hvcC) and its coded data (mdat) are kept, and the
// primary item becomes a grid (its data in idat) of references to it.
void be(std::vector<uint8_t>& out, uint64_t v, int bytes) {
    // Writes the highest byte first. Fields wider than 8 bytes are padded with zeros on the left,
    // since shifting a 64-bit value by 64 or more is undefined; this lets be(hdlr, 0, 12) write
    // twelve zero bytes.
    for (int i = bytes - 1; i >= 0; --i) out.push_back(i < 8 ? static_cast<uint8_t>(v >> (8 * i)) : 0);
}
// With fullVersion at -1 the box is a plain one; from 0 up it also gets the 4-byte word of version
// (top byte) and flags (lower 24 bits). The size counts the header: an ispe with its 8 bytes of
// width and height comes to 8 + 4 + 8 = 20.
std::vector<uint8_t> box(const char* type, const std::vector<uint8_t>& body, int fullVersion = -1, uint32_t flags = 0) {
    std::vector<uint8_t> out;
    be(out, 8 + (fullVersion >= 0 ? 4 : 0) + body.size(), 4);
    out.insert(out.end(), type, type + 4);
    if (fullVersion >= 0) be(out, (uint32_t(fullVersion) << 24) | flags, 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
std::vector<uint8_t> cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The bytes of the first box of `type` in the file, header included.
std::vector<uint8_t> boxOf(const std::vector<uint8_t>& file, const char* type) {
    // The length is taken from the 32-bit size field, so the box must be stored with its size
    // there. The copy keeps the header, so hvcC can go into the new ipco unchanged.
    const size_t at = find(file, type) - 4;
    const size_t size = size_t(file[at]) << 24 | size_t(file[at + 1]) << 16 | size_t(file[at + 2]) << 8 | file[at + 3];
    return std::vector<uint8_t>(file.begin() + at, file.begin() + at + size);
}

// The canvas, the grid's extent and the tile's extent are set apart from each other so that a test
// can make them disagree. The tests fill the fields by position, so their order must not change:
// {2, 2, 120, 100, 120, 100, 64, 64} is rows, columns, canvas, grid extent, tile extent.
struct Grid {
    uint32_t rows = 2, columns = 2;
    uint32_t canvasWidth = 0, canvasHeight = 0;  // the grid's data
    uint32_t ispeWidth = 0, ispeHeight = 0;      // the grid item's spatial extent
    uint32_t tileIspeWidth = 0, tileIspeHeight = 0;
    int references = -1;                          // -1: rows x columns
};

std::vector<uint8_t> gridFile(const std::vector<uint8_t>& tileFile, const Grid& g) {
    const std::vector<uint8_t> hvcC = boxOf(tileFile, "hvcC");
    std::vector<uint8_t> mdat = boxOf(tileFile, "mdat");
    // Drops the 8 bytes of box header, leaving the coded data that item 2 will point at.
    const std::vector<uint8_t> coded(mdat.begin() + 8, mdat.end());
    // The grid's data holds its canvas in 16-bit fields, or in 32-bit ones when the lowest flag
    // bit is set. 65535 still fits in 16 bits. Rows and columns are stored less one, so a 2 x 2
    // grid has 1 and 1.
    const bool wide = g.canvasWidth > 65535 || g.canvasHeight > 65535;
    std::vector<uint8_t> gridData = {0, static_cast<uint8_t>(wide ? 1 : 0), static_cast<uint8_t>(g.rows - 1),
                                     static_cast<uint8_t>(g.columns - 1)};
    be(gridData, g.canvasWidth, wide ? 4 : 2);
    be(gridData, g.canvasHeight, wide ? 4 : 2);
    const int references = g.references < 0 ? int(g.rows * g.columns) : g.references;
    auto ispe = [](uint32_t w, uint32_t h) {
        std::vector<uint8_t> b;
        be(b, w, 4);
        be(b, h, 4);
        return box("ispe", b, 0);
    };
    // Takes the coded data's place in the file as a parameter because that place depends on the
    // size of the very box being built; it is called once to measure and once for real.
    auto meta = [&](uint32_t codedOffset) {
        std::vector<uint8_t> hdlr;
        be(hdlr, 0, 4);
        hdlr.insert(hdlr.end(), {'p', 'i', 'c', 't'});
        be(hdlr, 0, 12);
        hdlr.push_back(0);
        std::vector<uint8_t> pitm;
        // Item 1, the grid, is the primary item; item 2 is the coded tile.
        be(pitm, 1, 2);
        std::vector<uint8_t> infeGrid, infeTile, iinf;
        be(infeGrid, 1, 2);
        be(infeGrid, 0, 2);
        infeGrid.insert(infeGrid.end(), {'g', 'r', 'i', 'd', 0});
        be(infeTile, 2, 2);
        be(infeTile, 0, 2);
        infeTile.insert(infeTile.end(), {'h', 'v', 'c', '1', 0});
        be(iinf, 2, 2);
        // Flag 1 on the second entry marks the tile as hidden: it is an input of the grid, not a
        // picture to show by itself.
        iinf = cat({iinf, box("infe", infeGrid, 2), box("infe", infeTile, 2, 1)});
        std::vector<uint8_t> dimg;
        be(dimg, 1, 2);
        be(dimg, references, 2);
        // Each reference names item 2, so one coded tile fills all the cells. The count written
        // before them follows g.references, which may differ from rows x columns.
        for (int r = 0; r < references; ++r) be(dimg, 2, 2);
        std::vector<uint8_t> ipma;
        be(ipma, 2, 4);
        // Two entries of item, count and property numbers, which count from 1 in the order of ipco
        // below. Item 1 has property 3, the grid's extent; item 2 has property 1, hvcC, with the
        // top bit marking it essential (0x81), and property 2, the tile's extent. Reordering ipco
        // means changing these bytes.
        ipma.insert(ipma.end(), {0, 1, 1, 0x03, 0, 2, 2, 0x81, 0x02});
        const std::vector<uint8_t> iprp = cat({box("ipco", cat({hvcC, ispe(g.tileIspeWidth, g.tileIspeHeight),
                                                                 ispe(g.ispeWidth, g.ispeHeight)})),
                                               box("ipma", ipma, 0)});
        // Version 1: the grid's data in idat (construction method 1), the
        // tile's in the file.
        std::vector<uint8_t> iloc = {0x44, 0x00};
        be(iloc, 2, 2);
        // An entry has the item, the construction method, a data reference of 0, one extent, then
        // that extent's offset and length in 4 bytes each. The grid's offset counts from the start
        // of the idat data, the tile's from the start of the file.
        for (uint32_t item : {1u, 2u}) {
            be(iloc, item, 2);
            be(iloc, item == 1 ? 1 : 0, 2);
            be(iloc, 0, 2);
            be(iloc, 1, 2);
            be(iloc, item == 1 ? 0 : codedOffset, 4);
            be(iloc, item == 1 ? gridData.size() : coded.size(), 4);
        }
        return box("meta", cat({box("hdlr", hdlr, 0), box("pitm", pitm, 0), box("iinf", iinf, 0),
                                box("iref", box("dimg", dimg), 0), box("iprp", iprp), box("iloc", iloc, 1),
                                box("idat", gridData)}),
                   0);
    };
    const std::vector<uint8_t> ftyp = box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'});
    // The offset field has a fixed width, so meta has the same size whatever offset it is given,
    // and a first build with 0 can be measured. The coded data then begins after ftyp (24 bytes),
    // meta and the 8-byte header of mdat.
    const size_t metaBytes = meta(0).size();
    return cat({ftyp, meta(static_cast<uint32_t>(ftyp.size() + metaBytes + 8)), box("mdat", coded)});
}

// Tiles that reach past the canvas are cut to it.
TEST(HeifReader, AGridIsReadAtItsCanvasSize) {
    const std::vector<uint8_t>& tile = storedPicture("gradient-64x64.heic");
    // Two tiles of 64 span 128 pixels, so the first grid fits exactly, while the second loses 8
    // columns and 28 rows at its edges.
    for (const Grid& grid : {Grid{2, 2, 128, 128, 128, 128, 64, 64}, Grid{2, 2, 120, 100, 120, 100, 64, 64}}) {
        SCOPED_TRACE(std::to_string(grid.canvasWidth) + " x " + std::to_string(grid.canvasHeight));
        const std::vector<uint8_t> file = gridFile(tile, grid);
        TempDir dir;
        CDib picture;
        const ReadOutcome outcome = test::readHeifFile(picture, dir.write("grid.heic", file));
        ASSERT_TRUE(outcome.ok()) << statusName(outcome.status);
        EXPECT_EQ(picture.GetWidth(), int32_t(grid.canvasWidth));
        EXPECT_EQ(picture.GetHeight(), int32_t(grid.canvasHeight));
        EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(file)));
    }
}

TEST(HeifReader, AGridThatCostsFarMoreThanItsFileIsRefusedBeforeDecoding) {
    const std::vector<uint8_t>& tile = storedPicture("gradient-64x64.heic");
    struct Case {
        const char* what;
        Grid grid;
        int64_t width, height;
        bool againstFile;  // refused as more than the file holds, not for memory
    };
    // At 3 bytes a pixel, 65535 x 65535 needs about 12.9 billion bytes and fails on memory. 8000 x
    // 8000 needs only 192 million bytes, but its 64 million pixels pass the 2^25 taken from any
    // file, and at 64 pixels a byte the rest would need a file of 475,712 bytes. The last case has
    // a small canvas, yet 81 decodes of 16 million pixels make about 1.3 billion.
    const std::vector<Case> cases = {
        // libheif fills the canvas the grid's data claims, whatever the
        // grid's spatial extent says.
        {"a 65535 x 65535 canvas under an extent of 1024 x 1024", {2, 2, 65535, 65535, 1024, 1024, 64, 64},
         65535, 65535, false},
        {"an 8000 x 8000 canvas under an extent of 128 x 128", {2, 2, 8000, 8000, 128, 128, 64, 64}, 8000, 8000,
         true},
        // Each tile is decoded as often as the grid names it.
        {"9 x 9 references to one tile of 4000 x 4000", {9, 9, 1024, 1024, 1024, 1024, 4000, 4000}, 1024, 1024,
         true},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = gridFile(tile, c.grid);
        CDib picture;
        const ReadOutcome outcome = test::readHeifFile(picture, dir.write("grid.heic", file));
        EXPECT_EQ(outcome.status, ReadStatus::kTooLarge) << c.what << ": " << statusName(outcome.status);
        EXPECT_EQ(outcome.width, c.width) << c.what;
        EXPECT_EQ(outcome.height, c.height) << c.what;
        EXPECT_EQ(outcome.fileBytes, c.againstFile ? int64_t(file.size()) : 0) << c.what;
        EXPECT_FALSE(picture.IsValid()) << c.what;
    }
}

// A canvas its tiles do not cover would have black where no tile is.
TEST(HeifReader, AGridWhoseTilesDoNotCoverItsCanvasIsRefused) {
    const std::vector<uint8_t>& tile = storedPicture("gradient-64x64.heic");
    // Two tiles of 64 reach 128, one short of 129; a single row reaches 64 of 128. In the last
    // case the extent counts: 2 x 60 is 120, although the coded tile is 64 wide.
    expectRefused(test::readHeifFile, {
                                    {"a column short", gridFile(tile, {2, 2, 129, 128, 129, 128, 64, 64})},
                                    {"a row short", gridFile(tile, {2, 2, 128, 129, 128, 129, 64, 64})},
                                    {"one row of a two-row canvas", gridFile(tile, {1, 2, 128, 128, 128, 128, 64, 64})},
                                    {"tiles 60 pixels across by their extent", gridFile(tile, {2, 2, 128, 128, 128, 128, 60, 64})},
                                });
}

TEST(HeifReader, AGridNamingFewerTilesThanItHoldsIsRefused) {
    const std::vector<uint8_t>& tile = storedPicture("gradient-64x64.heic");
    Grid grid{2, 2, 128, 128, 128, 128, 64, 64};
    // The sizes agree and would cover the canvas, so the missing fourth reference is the only
    // thing wrong with the file.
    grid.references = 3;
    expectRefused(test::readHeifFile, {{"three tiles for a grid of four", gridFile(tile, grid)}});
}

// ---- A coded picture larger than its spatial extent: the HEVC parameter
// set in the decoder configuration rewritten to claim another size (the
// bits before and after the two sizes kept as they are).
class Bits {
public:
    explicit Bits(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Position in bits from the start. It is public so that the caller can copy until it reaches
    // size(); the reads themselves do not check for the end.
    size_t at = 0;
    // Takes the highest bit of a byte first, and both branches move the position on.
    uint32_t bit() { return (bytes_[at / 8] >> (7 - at % 8)) & 1 ? (++at, 1u) : (++at, 0u); }
    uint64_t bits(int n) {
        uint64_t v = 0;
        while (n-- > 0) v = v << 1 | bit();
        return v;
    }
    // Reads an Exp-Golomb number: n zeros, a one, then n more bits added to 2^n - 1. For 00101, n
    // is 2 and the last bits are 01, giving 3 + 1 = 4.
    uint64_t ue() {
        int zeros = 0;
        while (bit() == 0) ++zeros;
        return (uint64_t{1} << zeros) - 1 + bits(zeros);
    }
    size_t size() const { return bytes_.size() * 8; }

private:
    std::vector<uint8_t> bytes_;
};
// The counterpart of Bits, also highest bit first. A new zero byte is added at each multiple of 8
// bits, so an unfinished last byte is already padded with zeros.
struct BitWriter {
    std::vector<uint8_t> bytes;
    int used = 0;
    void bit(uint32_t b) {
        if (used % 8 == 0) bytes.push_back(0);
        if (b) bytes.back() |= static_cast<uint8_t>(0x80 >> (used % 8));
        ++used;
    }
    void bits(uint64_t v, int n) {
        while (n-- > 0) bit((v >> n) & 1);
    }
    // The inverse of Bits::ue: n is the position of the highest set bit of v + 1, and n zeros go
    // before its n + 1 bits. 64 is written as six zeros and 1000001, 13 bits in all; 8192 takes
    // 27. A new size can therefore shift all the bits after it.
    void ue(uint64_t v) {
        int n = 0;
        while ((v + 1) >> (n + 1)) ++n;
        bits(0, n);
        bits(v + 1, n + 1);
    }
};

// The NAL unit with its sizes replaced.
std::vector<uint8_t> resizedParameterSet(const std::vector<uint8_t>& nal, uint32_t width, uint32_t height) {
    std::vector<uint8_t> raw;  // without emulation prevention
    int zeros = 0;
    // Skips the 2-byte NAL header, which is put back at the end, and drops the 3 that follows two
    // zero bytes. That byte is not part of the fields, so leaving it in would put the bit
    // positions out.
    for (size_t i = 2; i < nal.size(); ++i) {
        if (zeros >= 2 && nal[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = nal[i] == 0 ? zeros + 1 : 0;
        raw.push_back(nal[i]);
    }
    Bits in(raw);
    BitWriter out;
    auto copy = [&](int n) {
        // Goes in pieces of at most 32 bits: the 96 below are copied as three.
        for (; n > 0; n -= 32) out.bits(in.bits(std::min(n, 32)), std::min(n, 32));
    };
    copy(4);
    const int subLayers = static_cast<int>(in.bits(3));
    out.bits(subLayers, 3);
    copy(1);
    copy(96);
    // With sub-layers, more fields would follow the 96 bits just copied, and the numbers read next
    // would not be the ones meant.
    EXPECT_EQ(subLayers, 0) << "a parameter set of sub-layers is not rewritten here";
    out.ue(in.ue());
    const uint64_t chroma = in.ue();
    out.ue(chroma);
    // Only chroma format 3 has one more flag here, before the sizes.
    if (chroma == 3) copy(1);
    // The old width and height are read only to move past them; the new ones are written in their
    // place.
    in.ue();
    in.ue();
    out.ue(width);
    out.ue(height);
    while (in.at < in.size()) out.bit(in.bit());
    std::vector<uint8_t> result(nal.begin(), nal.begin() + 2);
    zeros = 0;
    // The shifted bits can form new runs of zeros, so the protection is worked out afresh: a byte
    // of 3 or less after two zeros gets a 3 before it, turning 00 00 01 into 00 00 03 01.
    for (uint8_t b : out.bytes) {
        if (zeros >= 2 && b <= 3) {
            result.push_back(3);
            zeros = 0;
        }
        zeros = b == 0 ? zeros + 1 : 0;
        result.push_back(b);
    }
    return result;
}

// The file with the parameter set in its hvcC claiming width x height.
std::vector<uint8_t> withCodedSize(const std::vector<uint8_t>& file, uint32_t width, uint32_t height) {
    const size_t hvcC = find(file, "hvcC") + 4;  // the box's body
    // 22 bytes of fixed fields come before the count of arrays. Each array has a byte whose low
    // six bits are the NAL type, a 2-byte count of units, then the units, each after its 2-byte
    // length.
    size_t at = hvcC + 22;
    const int arrays = file[at++];
    for (int a = 0; a < arrays; ++a) {
        const int type = file[at] & 0x3F;
        const int units = file[at + 1] << 8 | file[at + 2];
        at += 3;
        for (int u = 0; u < units; ++u) {
            const size_t length = size_t(file[at]) << 8 | file[at + 1];
            // Type 33 is the sequence parameter set, which holds the picture's size. Other units
            // are stepped over, length field included; the first match is replaced and ends the
            // search.
            if (type != 33) {
                at += 2 + length;
                continue;
            }
            const std::vector<uint8_t> nal(file.begin() + at + 2, file.begin() + at + 2 + length);
            const std::vector<uint8_t> resized = resizedParameterSet(nal, width, height);
            std::vector<uint8_t> out(file.begin(), file.begin() + at);
            out.push_back(static_cast<uint8_t>(resized.size() >> 8));
            out.push_back(static_cast<uint8_t>(resized.size()));
            out.insert(out.end(), resized.begin(), resized.end());
            out.insert(out.end(), file.begin() + at + 2 + length, file.end());
            // Every box around the hvcC grows by as much, and the data moves.
            const int64_t grown = int64_t(resized.size()) - int64_t(length);
            // These boxes are nested, hvcC innermost, so one difference corrects all four sizes.
            // It is signed because the new set may also be shorter than the old.
            for (const char* around : {"meta", "iprp", "ipco", "hvcC"}) {
                const size_t box = find(out, around) - 4;
                putBe32(out, box, static_cast<uint32_t>(((size_t(out[box]) << 24 | size_t(out[box + 1]) << 16 |
                                                          size_t(out[box + 2]) << 8 | out[box + 3]) + grown)));
            }
            // The walk below fits just one layout: version 0 with 4-byte offsets and lengths and
            // no base offset. An entry is then 6 bytes (item, data reference, extent count) plus 8
            // for each extent, and the two checks report a file laid out otherwise.
            const size_t iloc = find(out, "iloc") + 4;
            EXPECT_EQ(out[iloc], 0) << "iloc of another version";
            EXPECT_EQ(out[iloc + 4], 0x44) << "iloc of other field sizes";
            const int items = out[iloc + 6] << 8 | out[iloc + 7];
            size_t entry = iloc + 8;
            for (int i = 0; i < items; ++i) {
                const int extents = out[entry + 4] << 8 | out[entry + 5];
                for (int e = 0; e < extents; ++e) {
                    const size_t offset = entry + 6 + 8 * e;
                    const uint32_t value = uint32_t(out[offset]) << 24 | uint32_t(out[offset + 1]) << 16 |
                                           uint32_t(out[offset + 2]) << 8 | out[offset + 3];
                    // The offsets count from the start of the file, and the data they point at
                    // must lie after hvcC, so they move by the same number of bytes as the boxes
                    // grew.
                    putBe32(out, offset, static_cast<uint32_t>(value + grown));
                }
                entry += 6 + 8 * extents;
            }
            return out;
        }
    }
    ADD_FAILURE() << "no parameter set in hvcC";
    return file;
}

TEST(HeifReader, ACodedPictureLargerThanItsExtentIsJudgedByItsCodedSize) {
    const std::vector<uint8_t>& sound = storedPicture("gradient-64x64.heic");
    // The rewriting itself keeps a sound file sound.
    TempDir dir;
    {
        CDib picture;
        // A control: the same size is written back, so a refusal further down comes from the size
        // claimed and not from a file broken by the rewriting.
        ASSERT_TRUE(test::readHeifFile(picture, dir.write("same.heic", withCodedSize(sound, 64, 64))).ok());
        EXPECT_EQ(recordBgr(picture), expectedBgr(decodeHeifWithLibheif(sound)));
    }
    // The extent still says 64 x 64, so a reported 8192 has to come from the parameter set. 8192 x
    // 8192 is 2^26 pixels, 2^25 more than any file is allowed, which at 64 pixels a byte would
    // take a file of 524,288 bytes.
    const std::vector<uint8_t> file = withCodedSize(sound, 8192, 8192);
    CDib picture;
    const ReadOutcome outcome = test::readHeifFile(picture, dir.write("coded.heic", file));
    EXPECT_EQ(outcome.status, ReadStatus::kTooLarge) << statusName(outcome.status);
    EXPECT_EQ(outcome.width, 8192);
    EXPECT_EQ(outcome.height, 8192);
    EXPECT_EQ(outcome.fileBytes, int64_t(file.size()));
    EXPECT_FALSE(picture.IsValid());
}

TEST(HeifReader, TheCodedSizeIsReadFromTheStreamsOwnHeaders) {
    // HEVC's parameter set is in the decoder configuration; libheif's AV1
    // files keep the sequence header in the item's data.
    struct Case {
        const char* what;
        const char* file;
        int width, height;
    };
    const std::vector<Case> cases = {{"HEVC", "gradient-128x64.heic", 128, 64}, {"AV1", "gradient-24x16.avif", 24, 16}};
    TempDir dir;
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = storedPicture(c.file);
        const std::string text(bytes.begin(), bytes.end());
        // All extents are made 8 x 8, so the expected 128 x 64 and 24 x 16 can be found only in
        // the coded stream's headers. A reader that trusted the extent would count 64 pixels
        // instead of 8192 and 384.
        for (size_t ispe = text.find("ispe"); ispe != std::string::npos; ispe = text.find("ispe", ispe + 1)) {
            putBe32(bytes, ispe + 8, 8);
            putBe32(bytes, ispe + 12, 8);
        }
        const MemoryBytes file(bytes.data(), bytes.size());
        HeifCanvas canvas;
        ASSERT_TRUE(readHeifCanvas(file, canvas).ok()) << c.what;
        // libheif's encoder may store a picture as a grid of one tile.
        const int64_t judged = canvas.derived ? canvas.tilePixels : canvas.width * canvas.height;
        EXPECT_EQ(judged, int64_t{c.width} * c.height) << c.what;
    }
}

}  // namespace
}  // namespace ombrel
