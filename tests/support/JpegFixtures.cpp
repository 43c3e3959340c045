/*
 * Makes JPEG files in memory from generated samples, damages or relabels them, and reads back
 * header facts and pixels for checking. Generators fill a fixture's samples and options, and
 * encode() passes them to libjpeg. The byte-level helpers then walk the segments of the encoded
 * file to find the frame header or the scan data. Errors in libjpeg leave its calls by longjmp, so
 * the functions that call it directly keep their state in the caller, which cleans up on success
 * and failure alike.
 */
#include "support/JpegFixtures.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <jpeglib.h>

#include "image/Dib.h"

namespace ombrel::test {
namespace {

// `manager` must stay the first member: libjpeg hands back only a pointer to it, and jumpBack
// casts that pointer to the whole Trap.
struct Trap {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The jump lands at the setjmp in encodeInto or
// inspect and runs no destructors on the way, so those functions should hold no locals that own
// anything.
void jumpBack(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Trap*>(cinfo->err)->jump, 1); }

J_COLOR_SPACE colorSpaceOf(int components) {
    switch (components) {
        case 1: return JCS_GRAYSCALE;
        case 4: return JCS_CMYK;
        default: return JCS_RGB;
    }
}

// Plain C-style, as setjmp wants (as is inspect): false when libjpeg failed.
bool encodeInto(const JpegFixture& f, const std::vector<jpeg_scan_info>& script, jpeg_compress_struct& c,
                Trap& trap, unsigned char** out, unsigned long* size) {
    // The error manager has to be in place before jpeg_create_compress, which can already fail.
    // Likewise setjmp must come before the first libjpeg call that might jump.
    c.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    if (setjmp(trap.jump)) return false;
    jpeg_create_compress(&c);
    // *out starts as null, so libjpeg allocates the buffer itself and the caller has to free it.
    jpeg_mem_dest(&c, out, size);
    c.image_width = static_cast<JDIMENSION>(f.width);
    c.image_height = static_cast<JDIMENSION>(f.height);
    c.input_components = f.components;
    c.in_color_space = colorSpaceOf(f.components);
    // The defaults depend on in_color_space and overwrite sampling and scan settings, so this call
    // comes after the colour space and before each option below.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (f.fullChroma)
        for (int i = 0; i < c.num_components; ++i) c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    // Applied after fullChroma, so it wins for the first component when both are set. A first
    // factor of 0 leaves the sampling alone.
    if (f.lumaSampling[0] > 0) {
        c.comp_info[0].h_samp_factor = f.lumaSampling[0];
        c.comp_info[0].v_samp_factor = f.lumaSampling[1];
    }
    c.restart_in_rows = f.restartRows;
    if (f.progressive) jpeg_simple_progression(&c);
    if (f.progressive && !script.empty()) {
        // libjpeg keeps this pointer rather than a copy. The vector belongs to encode() and
        // outlives the compression.
        c.scan_info = script.data();
        c.num_scans = static_cast<int>(script.size());
    }
    c.arith_code = f.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&c, TRUE);
    // Extra markers are accepted only between jpeg_start_compress and the first scanline.
    for (const std::vector<uint8_t>& payload : f.app1)
        jpeg_write_marker(&c, JPEG_APP0 + 1, payload.data(), static_cast<unsigned>(payload.size()));
    const size_t stride = static_cast<size_t>(f.width) * static_cast<size_t>(f.components);
    while (c.next_scanline < c.image_height) {
        // The API wants a non-const row but only reads it. next_scanline is advanced by libjpeg,
        // so it serves as both the loop counter and the row index.
        JSAMPROW row = const_cast<JSAMPROW>(f.samples.data() + c.next_scanline * stride);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the last data and sets *out and *size to their final values; before this they do not
    // describe a finished file.
    jpeg_finish_compress(&c);
    return true;
}

bool inspect(std::FILE* in, jpeg_decompress_struct& d, Trap& trap, FileFacts& facts) {
    d.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = jumpBack;
    if (setjmp(trap.jump)) return false;
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, in);
    // Markers are kept only if asked for before the header is read. The limit of 0xFFFF keeps them
    // at full length.
    jpeg_save_markers(&d, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&d, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&d, TRUE);
    facts.components = d.num_components;
    facts.colorSpace = d.jpeg_color_space;
    // Components past the third are not recorded, and with fewer than three the remaining entries
    // keep their initial values.
    for (int i = 0; i < 3 && i < d.num_components; ++i) {
        facts.sampling[i][0] = d.comp_info[i].h_samp_factor;
        facts.sampling[i][1] = d.comp_info[i].v_samp_factor;
    }
    facts.jfif = d.saw_JFIF_marker;
    facts.jfifMajor = d.JFIF_major_version;
    facts.jfifMinor = d.JFIF_minor_version;
    facts.densityUnit = d.density_unit;
    facts.xDensity = d.X_density;
    facts.yDensity = d.Y_density;
    facts.adobe = d.saw_Adobe_marker;
    facts.progressive = d.progressive_mode;
    facts.arithmetic = d.arith_code;
    for (jpeg_saved_marker_ptr m = d.marker_list; m != nullptr; m = m->next) ++facts.markers;
    std::memcpy(facts.luma, d.quant_tbl_ptrs[0]->quantval, sizeof facts.luma);
    std::memcpy(facts.chroma, d.quant_tbl_ptrs[1]->quantval, sizeof facts.chroma);
    return true;
}

}  // namespace

// Takes y from the top although rows are stored bottom-up: in a picture 10 high, y = 0 is memory
// row 9. Only for 24-bit pictures, whose bytes are blue, green, red.
Rgb pixelAt(const CDib& dib, int x, int y) {
    const uint8_t* row = dib.GetPixels() + int64_t{dib.GetHeight() - 1 - y} * CDib::RowBytes(dib.GetWidth(), 24);
    return Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
}

::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance) {
    // The differences are ints, so a darker actual value gives a negative number rather than
    // wrapping. A difference equal to the tolerance still passes.
    const int d[] = {actual.r - expected.r, actual.g - expected.g, actual.b - expected.b};
    for (int v : d)
        if (v > tolerance || v < -tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), want ("
                   << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ") within "
                   << tolerance;
    return ::testing::AssertionSuccess();
}

// Any two of these differ by at least 160 in some channel, so a flipped or mirrored picture fails
// a comparison even with a generous tolerance.
const Rgb kTopLeft{230, 20, 20}, kTopRight{20, 200, 40}, kBottomLeft{30, 40, 220},
    kBottomRight{250, 250, 250};

namespace {

// Every scan a progressive file of `components` components can have, in an
// order libjpeg accepts, cut to the first `count`: the DC scan, then for each
// component and AC coefficient a first scan of its high bits (the most that
// libjpeg allows to leave out, 10) and one refining scan per bit after it.
std::vector<jpeg_scan_info> scanScript(int components, int count) {
    // Each component has 63 AC coefficients with 11 scans each, 693 in all; with the DC scan,
    // three components make 2080.
    constexpr int kLowestBitsLeftOut = 10;
    std::vector<jpeg_scan_info> script;
    // Zeroed fields mean coefficient 0 at full precision. This scan covers all components and must
    // come first, since AC scans need the DC scan before them.
    jpeg_scan_info dc{};
    dc.comps_in_scan = components;
    for (int i = 0; i < components; ++i) dc.component_index[i] = i;
    script.push_back(dc);
    for (int component = 0; component < components; ++component)
        for (int k = 1; k < DCTSIZE2; ++k)
            for (int high = 0; high <= kLowestBitsLeftOut; ++high) {
                jpeg_scan_info ac{};
                // A progressive AC scan may hold only one component, hence the outer loop.
                ac.comps_in_scan = 1;
                ac.component_index[0] = component;
                ac.Ss = ac.Se = k;
                // Ah must equal the Al of the scan before it. The pairs run (0, 10), (10, 9), (9,
                // 8) and so on to (1, 0), where the last bit is delivered.
                ac.Ah = high == 0 ? 0 : kLowestBitsLeftOut - high + 1;
                ac.Al = kLowestBitsLeftOut - high;
                script.push_back(ac);
            }
    // Cutting at any point leaves a valid script, because each scan relies only on earlier ones.
    // The coefficients not reached are just absent from the file. The caller passes a count above
    // 0, so the DC scan remains.
    if (static_cast<int>(script.size()) > count) script.resize(static_cast<size_t>(count));
    return script;
}

}  // namespace

// Returns an empty vector when the samples do not match the dimensions or when libjpeg fails, so
// callers can tell failure by the size. The first check also keeps encodeInto from reading past
// the samples.
std::vector<uint8_t> JpegFixture::encode() const {
    if (samples.size() != static_cast<size_t>(width) * height * components) return {};
    const std::vector<jpeg_scan_info> script = scans > 0 ? scanScript(components, scans) : std::vector<jpeg_scan_info>();
    // Zeroed so that jpeg_destroy_compress below can be called even if creation itself failed.
    jpeg_compress_struct c{};
    Trap trap{};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = encodeInto(*this, script, c, trap, &out, &size);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> bytes;
    if (ok) bytes.assign(out, out + size);
    // The buffer came from libjpeg's malloc, so it is released with free after its bytes have been
    // copied.
    std::free(out);
    return bytes;
}

JpegFixture quadrants(int width, int height) {
    JpegFixture f{width, height, 3, false, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Halves round down: at width 5, columns 0 and 1 are left and 2 to 4 are right.
            const bool left = x < width / 2, top = y < height / 2;
            const Rgb c = top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
            f.samples.insert(f.samples.end(), {c.r, c.g, c.b});
        }
    return f;
}

JpegFixture noise(int width, int height, bool progressive) {
    JpegFixture f{width, height, 3, progressive, {}};
    // A constant seed gives the same bytes for the same size on each run.
    std::mt19937 random(11);
    f.samples.resize(static_cast<size_t>(width) * height * 3);
    for (auto& s : f.samples) s = static_cast<uint8_t>(random());
    return f;
}

JpegFixture busy(int width, int height, int components, unsigned seed) {
    JpegFixture f;
    f.width = width;
    f.height = height;
    f.components = components;
    std::mt19937 random(seed);
    f.samples.resize(static_cast<size_t>(width) * height * components);
    // Smooth with noise on top: JPEG keeps the shapes, rows stay distinct.
    size_t i = 0;
    // The highest value is 199 + 55 = 254, so the cast never wraps. The sample index follows the
    // order encode() reads: rows from the top, components interleaved.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < components; ++k)
                f.samples[i++] = static_cast<uint8_t>((x * 7 + y * 13 + k * 50) % 200 + random() % 56);
    return f;
}

// One fixture per way rows can be grouped or stored in a file, each with its own noise seed. Many
// sizes are no multiple of the block size, so the last blocks are only partly used.
std::vector<NamedFixture> rowLayouts() {
    std::vector<NamedFixture> files;
    files.push_back({"baseline 4:2:0, odd size", busy(77, 93, 3, 1)});
    NamedFixture full{"baseline 4:4:4", busy(61, 45, 3, 2)};
    full.fixture.fullChroma = true;
    files.push_back(full);
    NamedFixture across{"baseline 4:2:2", busy(53, 70, 3, 3)};
    // Luma at 2 x 1 against chroma at 1 x 1 halves the chroma across but not down.
    across.fixture.lumaSampling[0] = 2;
    across.fixture.lumaSampling[1] = 1;
    files.push_back(across);
    NamedFixture quarter{"baseline 4:1:0", busy(70, 52, 3, 14)};
    quarter.fixture.lumaSampling[0] = 4;
    quarter.fixture.lumaSampling[1] = 2;
    files.push_back(quarter);
    NamedFixture tallLuma{"baseline, chroma a quarter down", busy(30, 75, 3, 15)};
    // With four luma blocks down, one MCU row covers 32 rows; 75 rows end with a group of 11.
    tallLuma.fixture.lumaSampling[0] = 1;
    tallLuma.fixture.lumaSampling[1] = 4;
    files.push_back(tallLuma);
    files.push_back({"grey", busy(40, 51, 1, 4)});
    // One component whose blocks stand three or four rows a sample: libjpeg
    // decodes its rows in groups that tall.
    for (int down : {3, 4}) {
        // The heights are 47 and 56. Row groups of 24 and 32 do not divide them, so the last group
        // is incomplete in both.
        NamedFixture tall{"grey, " + std::to_string(down) + " rows a sample", busy(33, 20 + 9 * down, 1, 18 + down)};
        tall.fixture.lumaSampling[0] = 1;
        tall.fixture.lumaSampling[1] = down;
        files.push_back(tall);
    }
    NamedFixture progressive{"progressive 4:2:0", busy(45, 66, 3, 5)};
    progressive.fixture.progressive = true;
    files.push_back(progressive);
    NamedFixture progressiveFull{"progressive 4:4:4", busy(33, 41, 3, 6)};
    progressiveFull.fixture.progressive = progressiveFull.fixture.fullChroma = true;
    files.push_back(progressiveFull);
    NamedFixture restarts{"restart markers every MCU row", busy(50, 80, 3, 7)};
    // With 16-row MCUs, 80 rows make five MCU rows and so four restart markers between them.
    restarts.fixture.restartRows = 1;
    files.push_back(restarts);
    NamedFixture restartsFull{"restart markers every 2 MCU rows, 4:4:4", busy(35, 57, 3, 8)};
    restartsFull.fixture.restartRows = 2;
    restartsFull.fixture.fullChroma = true;
    files.push_back(restartsFull);
    files.push_back({"one column", busy(1, 37, 3, 9)});
    files.push_back({"four columns", busy(4, 37, 3, 16)});
    files.push_back({"five columns", busy(5, 37, 3, 17)});
    files.push_back({"one row", busy(37, 1, 3, 10)});
    NamedFixture narrowProgressive{"progressive, three columns", busy(3, 40, 3, 18)};
    narrowProgressive.fixture.progressive = true;
    files.push_back(narrowProgressive);
    files.push_back({"tall, many block rows", busy(24, 300, 3, 11)});
    return files;
}

JpegFixture greyRamp(int width, int height) {
    JpegFixture f{width, height, 1, false, {}};
    // Width 5 gives 0, 63, 127, 191, 255. A single column would divide by zero, so it divides by 1
    // and is black.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) f.samples.push_back(static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
    return f;
}

namespace {

// The offset of the first segment before the scan data whose marker is
// wanted; 0 when there is none. Segments follow each other from byte 2, each
// with its length.
size_t findSegment(const std::vector<uint8_t>& file, bool (*isWanted)(uint8_t marker)) {
    size_t i = 2;
    // Four bytes must remain, for the marker and its length. A byte other than FF where a marker
    // should be ends the search.
    while (i + 4 <= file.size() && file[i] == 0xFF) {
        if (isWanted(file[i + 1])) return i;
        // Checked after isWanted, so the scan header itself can be searched for. Entropy-coded
        // data follows it without lengths, so the walk cannot go further.
        if (file[i + 1] == 0xDA) return 0;
        // The length counts its own two bytes but not the marker: a length of 16 at offset 2 puts
        // the next segment at 20.
        i += 2 + ((size_t{file[i + 2]} << 8) | file[i + 3]);
    }
    return 0;
}

}  // namespace

void setFrameSize(std::vector<uint8_t>& file, int width, int height) {
    // SOF0 to SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    const size_t sof = findSegment(file, [](uint8_t m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; });
    if (sof == 0) return;
    // After the marker, two length bytes and the precision come height and width, big-endian, 16
    // bits each. Only the header changes; the coded data still describes the old size.
    file[sof + 5] = uint8_t(height >> 8);
    file[sof + 6] = uint8_t(height);
    file[sof + 7] = uint8_t(width >> 8);
    file[sof + 8] = uint8_t(width);
}

size_t scanDataStart(const std::vector<uint8_t>& file) {
    const size_t sos = findSegment(file, [](uint8_t m) { return m == 0xDA; });
    // Skips the marker and the scan header to the first entropy-coded byte; 0 means there is no
    // scan.
    return sos == 0 ? 0 : sos + 2 + ((size_t{file[sos + 2]} << 8) | file[sos + 3]);
}

// A file that cannot be opened gives default facts without a test failure, whereas a libjpeg error
// is reported and may leave the facts partly filled.
FileFacts factsOf(const std::string& path) {
    FileFacts facts;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return facts;
    jpeg_decompress_struct d{};
    Trap trap{};
    const bool ok = inspect(in, d, trap, facts);
    jpeg_destroy_decompress(&d);
    std::fclose(in);
    EXPECT_TRUE(ok) << path;
    return facts;
}

// The flag is true for the two files whose scan data is complete, even if the end marker is gone.
// Both pictures must encode to more than 100 bytes, since that many are cut off.
std::vector<DamageCase> damageNearTheEnd(int width, int height) {
    const std::vector<uint8_t> baseline = busy(width, height, 3, 12).encode();
    JpegFixture p = busy(width, height, 3, 13);
    p.progressive = true;
    const std::vector<uint8_t> progressive = p.encode();
    const size_t scan = scanDataStart(baseline);
    EXPECT_GT(scan, 0u);
    auto cut = [](const std::vector<uint8_t>& b, size_t n) { return std::vector<uint8_t>(b.begin(), b.begin() + n); };
    std::vector<uint8_t> markerNearTheEnd = baseline;
    // Seven eighths of the way through the scan data, so most rows come before the damage.
    const size_t late = scan + (baseline.size() - scan) * 7 / 8;
    markerNearTheEnd[late] = 0xFF;
    markerNearTheEnd[late + 1] = 0xD3;  // RST3 where none belongs
    return {
        {"baseline cut in half", cut(baseline, scan + (baseline.size() - scan) / 2), false},
        {"baseline without its last 100 bytes", cut(baseline, baseline.size() - 100), false},
        {"marker in the scan near its end", markerNearTheEnd, false},
        {"progressive without its last 100 bytes", cut(progressive, progressive.size() - 100), false},
        {"baseline without its end marker", cut(baseline, baseline.size() - 2), true},
        {"whole progressive", progressive, true},
    };
}

// Lists names without their folder, subfolders' names included but not their contents. Directory
// order is unspecified, so sorting makes the result comparable with a fixed list.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().u8string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ombrel::test
