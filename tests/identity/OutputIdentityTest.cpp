// The bytes every path of a picture writes, compared with the digests kept
// in expected-outputs.txt: ombrel-cli's single file and its batch, and the
// window's Convert and Save, plain and by a form's settings, over every kind
// read, every orientation, each method, fit, crop box, size range, quality,
// density and preset. Code that is only moved or rearranged leaves every one
// of them as it is; a row that changes is a change of output.
//
// OMBREL_RECORD_OUTPUTS=FILE writes this build's rows to FILE instead of
// comparing, keeping the rows of FILE this run did not make (the shared
// photos' where they are absent). Record only for a change meant to alter
// outputs, and say so in its commit.

#include <gtest/gtest.h>

#include "resample/ImageResizer.h"
#if OMBREL_WITH_PNG
#include <png.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "platform/ScriptedPlatform.h"
#include "support/ExifBlock.h"
#include "support/JpegFixtures.h"
#include "support/KindFiles.h"
#include "support/PictureFiles.h"
#include "support/ReaderFixtures.h"
#include "support/Sha256.h"
#include "support/StoredPictures.h"
#include "text/MessageText.h"
#include "ui/CompressDlg.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// ---- The kept rows, and this run's

class Rows {
public:
    // The one instance is built on the first call, which reads the kept file; every later call
    // shares the same maps. Tests and the final write must come here rather than make a second
    // object, and the private constructor holds them to it.
    static Rows& get() {
        static Rows rows;
        return rows;
    }
    // An unset variable and one set to an empty string both leave recordTo_ empty, and so both
    // mean comparing.
    bool recording() const { return !recordTo_.empty(); }

    // A row this run made: compared with the kept one, or kept to be written.
    void check(const std::string& key, const std::string& value) {
        // A key used twice would hide one case behind another, since made_ holds one value for a
        // key. The repeat is reported but not dropped: the code goes on to compare or record it as
        // well.
        if (!checked_.insert(key).second) ADD_FAILURE() << key << ": two cases of one name";
        if (recording()) {
            made_[key] = value;
            return;
        }
        // Looked up with find, not [], so that a missing row is told apart from a kept row with an
        // empty value and kept_ stays as it was read.
        const auto kept = kept_.find(key);
        if (kept == kept_.end()) {
            ADD_FAILURE() << key << ": no row kept for it (record with OMBREL_RECORD_OUTPUTS)";
            return;
        }
        // An EXPECT and not an ASSERT, so the test goes on and one run lists all the rows that
        // changed in it.
        EXPECT_EQ(value, kept->second) << key;
    }
    // Whether the kept row says the same; recording, it says so now.
    bool same(const std::string& key, const std::string& value) {
        // Unlike check, this adds nothing to checked_ and raises no failure: a difference is an
        // answer for the caller to act on, not an error.
        if (recording()) {
            made_[key] = value;
            return true;
        }
        const auto kept = kept_.find(key);
        // A key with no kept row counts as different.
        return kept != kept_.end() && kept->second == value;
    }

    void write() const {
        if (!recording()) return;
        // Starting from the rows read at construction lets a run of a few tests be recorded: a row
        // made now replaces the kept one of its key, and the others pass through unchanged.
        std::map<std::string, std::string> all = kept_;
        for (const auto& [key, value] : made_) all[key] = value;
        // Binary keeps '\n' a single byte on Windows too. As the map is ordered by key, the file
        // comes out in the same order whatever order the tests ran in, so a change of one output
        // shows as a change of one line.
        std::ofstream out(fs::u8path(recordTo_), std::ios::binary);
        out << "# The outputs of each path of a picture: tests/identity/OutputIdentityTest.cpp.\n";
        for (const auto& [key, value] : all) out << key << '\t' << value << '\n';
    }

private:
    // Both sources are read once, here; changing the environment variable later in the run has no
    // effect.
    Rows() {
        if (const char* to = std::getenv("OMBREL_RECORD_OUTPUTS")) recordTo_ = to;
        std::ifstream in(fs::u8path(OMBREL_EXPECTED_OUTPUTS), std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // The heading that write() puts first begins with '#', so it is passed over when the
            // file is read back.
            if (line.empty() || line[0] == '#') continue;
            // The first tab ends the key, so a key must hold none. A value that went through
            // oneLine has none either, because a tab is written there as \x09. A line without a
            // tab is ignored.
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) kept_[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }

    std::string recordTo_;
    std::map<std::string, std::string> kept_;
    std::map<std::string, std::string> made_;
    std::set<std::string> checked_;
};

// GoogleTest tears its environments down after the last test has run, which is when made_ is
// complete; writing from a fixture's own TearDown would come too early.
class WriteRecorded : public ::testing::Environment {
public:
    void TearDown() override { Rows::get().write(); }
};
// The variable is there for its initializer, which registers the environment before main starts
// the tests. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kWriteRecorded = ::testing::AddGlobalTestEnvironment(new WriteRecorded);

// A text in one line of the kept file, line ends as on Linux.
std::string oneLine(const std::string& text) {
    // The result has no raw control character below 0x20, so it fits the one-line, tab-separated
    // form of a row. For example, a, CR, LF, b becomes a\nb, with the line end as two visible
    // characters.
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // As a signed char, a byte of a UTF-8 letter would be negative, pass the test for being
        // below 0x20 and be escaped; unsigned, it is copied as it is.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A CR is dropped just before an LF. One standing alone goes on to the last escape and is
        // kept as \x0d, so a stray CR still shows in the row.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        // Doubling the backslash keeps the escapes unambiguous: a text that really holds a
        // backslash and an n gives \\n, while a line end gives \n.
        if (c == '\\') {
            line += "\\\\";
        } else if (c == '\n') {
            line += "\\n";
        } else if (c < 0x20) {
            // The escape takes five bytes with its terminator: backslash, x, two digits and the
            // zero.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            line += escaped;
        } else {
            line += static_cast<char>(c);
        }
    }
    return line;
}

// A file that was not written is an outcome too: "none" goes into the row, so an output that
// appears or disappears shows up as a change.
std::string digestOfFile(const std::string& path) {
    if (!fs::exists(fs::u8path(path))) return "none";
    return test::sha256Hex(test::readFileBytes(path));
}

// ---- The pictures read: made here, the same bytes every run

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

// The picture goes through a file because the helper writes to a folder; its bytes are in the
// returned vector before scratch goes out of scope.
std::vector<uint8_t> bmpBytes(int32_t width, int32_t height, uint8_t bits) {
    const test::TempDir scratch;
    return test::readFileBytes(test::writeBmpPicture(scratch, "p.bmp", width, height, bits));
}

// The eight orientations share one set of fixed arguments and differ in the tag alone, so a
// difference between their rows comes from how the tag is handled.
std::vector<uint8_t> orientedJpeg(int orientation) {
    test::JpegFixture fixture = test::busy(40, 30, 3, 11);
    fixture.app1 = {test::exifOrientation(uint16_t(orientation))};
    return fixture.encode();
}

// Built once and kept for the life of the program, so the pointers inputNamed gives into this
// vector stay valid. The names are parts of row keys and file names: renaming one orphans its kept
// rows. The stems must differ as well, because checkBatch finds outputs by stem.
const std::vector<Input>& fixtureInputs() {
    static const std::vector<Input> inputs = [] {
        std::vector<Input> made;
        // The widths come out as 46, 49, 46, 47, 48 and 49 for 1, 4, 8, 16, 24 and 32 bits, so the
        // rows of pixels are not all of one length.
        for (uint8_t bits : {1, 4, 8, 16, 24, 32})
            made.push_back({"b" + std::to_string(bits) + ".bmp", bmpBytes(45 + bits % 7, 37, bits)});
        made.push_back({"j.jpg", test::busy(64, 48, 3, 7).encode()});
        made.push_back({"grey.jpg", test::busy(50, 40, 1, 5).encode()});
        test::JpegFixture progressive = test::noise(48, 40, true);
        made.push_back({"prog.jpeg", progressive.encode()});
        for (int orientation = 1; orientation <= 8; ++orientation)
            made.push_back({"o" + std::to_string(orientation) + ".jpg", orientedJpeg(orientation)});
        // The PNG, WebP and TIFF files p, w and t are made of this same picture, so their rows
        // differ by the kind of file and not by its content.
        const test::RgbaImage image = test::gradientImage(53, 41, false);
        // The kinds of a codec the build goes without are left out.
#if OMBREL_WITH_PNG
        made.push_back({"p.png", test::losslessFile(image, PictureKind::kPng)});
        made.push_back({"pa.png", test::encodePng(test::samplePng(33, 29, PNG_COLOR_TYPE_RGBA, 8))});
        made.push_back({"pal.png", test::encodePng(test::samplePng(31, 27, PNG_COLOR_TYPE_PALETTE, 8, 40))});
#endif
#if OMBREL_WITH_WEBP
        made.push_back({"w.webp", test::losslessFile(image, PictureKind::kWebp)});
        made.push_back({"wa.webp", test::encodeWebp(test::gradientImage(30, 26, true), true, true)});
#endif
#if OMBREL_WITH_TIFF
        made.push_back({"t.tif", test::losslessFile(image, PictureKind::kTiff)});
#endif
#if OMBREL_WITH_HEIF
        made.push_back({"h.heic", test::storedGradientHeic(48, 36)});
#endif
        return made;
    }();
    return inputs;
}

// The photos beside the project, when they are there.
std::vector<Input> photoInputs() {
    // With an error_code the iterator of a folder that cannot be opened is simply at its end
    // instead of throwing. The list is then empty, and the photo tests skip themselves. The
    // extension is matched exactly, so .JPG and .jpeg are left out.
    std::vector<Input> photos;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::u8path(OMBREL_PHOTOS_DIR), error))
        if (entry.path().extension() == ".jpg")
            photos.push_back({entry.path().filename().u8string(), test::readFileBytes(entry.path().u8string())});
    // A folder is listed in no particular order; sorting fixes the order of the names on the
    // batch's command line.
    std::sort(photos.begin(), photos.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return photos;
}

// Whether the input is the one the kept rows were made of: a library of
// another version may encode a fixture (HEIF above all) differently, and
// then its outputs say nothing about the change.
bool asKept(const Input& input) {
    // Remembered by name alone, so a name must stand for the same bytes throughout a run. It also
    // keeps the message below to once for an input, however many cases use it.
    static std::map<std::string, bool> known;
    const auto found = known.find(input.name);
    if (found != known.end()) return found->second;
    // While recording, same() stores the digest and returns true, so no input is passed over and
    // its rows are written along with the digest they depend on.
    const bool same = Rows::get().same("input/" + input.name, test::sha256Hex(input.bytes));
    // Printed and not failed, so a codec of another version does not turn the run red.
    if (!same) std::printf("input %s is not the one the rows were kept of: its rows are passed over\n", input.name.c_str());
    return known[input.name] = same;
}

// The pointer leads into the vector passed in, so that vector must outlive it. Null means the
// build made no such input; callers that dereference at once do so for JPEG fixtures, which are
// made in every build, or after a check.
const Input* inputNamed(const std::vector<Input>& inputs, const std::string& name) {
    for (const Input& input : inputs)
        if (input.name == name) return &input;
    return nullptr;
}

// Cuts at the last dot: "a.b.jpg" gives "a.b". Without a dot, rfind gives npos and the whole name
// is returned.
std::string stemOf(const std::string& name) { return name.substr(0, name.rfind('.')); }

// ---- ombrel-cli

using Args = std::vector<std::string>;

// The name is the last part of a row's key, so it must be unique among the jobs run on the same
// input, and renaming it parts the job from its kept row.
struct NamedArgs {
    const char* name;
    Args args;
};

class OutputIdentityTest : public CliTest {
protected:
    // The files are put in the test's folder under their bare names, which lets the command lines
    // name them without a path that would differ from run to run.
    void SetUp() override {
        for (const Input& input : fixtureInputs()) dir.write(input.name, input.bytes);
    }

    // One file: its JPEG (and BMP) and what it said.
    void checkSingle(const std::string& key, const Input& input, const Args& options) {
        // No row is made for an input that differs from the kept one; its outputs would differ for
        // that reason alone.
        if (!asKept(input)) return;
        Args args = options;
        // The outputs have fixed names because the digests and the removal below look for exactly
        // these. A job that wants a BMP has to ask for out.bmp itself.
        args.insert(args.end(), {"-o", "out.jpg", input.name});
        const Outcome outcome = run(args);
        std::string row = "exit=" + std::to_string(outcome.status) + " jpeg=" + digestOfFile(dir.file("out.jpg"));
        // The BMP part is there just when the file is, so jobs without one have a row with no
        // mention of it.
        if (fs::exists(dir.file("out.bmp"))) row += " bmp=" + digestOfFile(dir.file("out.bmp"));
        row += " out=" + oneLine(outcome.out) + " err=" + oneLine(outcome.err);
        Rows::get().check(key, row);
        // Without the removal, a next job that writes nothing would be given the digest of this
        // one's file instead of "none". Removing a file that is not there is no error.
        fs::remove(dir.file("out.jpg"));
        fs::remove(dir.file("out.bmp"));
    }

    // A batch of the inputs into out/: each JPEG, and what it said.
    void checkBatch(const std::string& key, const std::vector<Input>& inputs, const Args& options,
                    const Args& named) {
        Args args = {"-q", "-d", "out"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), named.begin(), named.end());
        const Outcome outcome = run(args);
        // This row covers the run as a whole and is made whatever asKept says of the single
        // inputs. The rows of the pictures follow, under the same key with the stem added.
        Rows::get().check(key, "exit=" + std::to_string(outcome.status) + " out=" + oneLine(outcome.out) +
                                   " err=" + oneLine(outcome.err));
        const fs::path out = dir.path() / "out";
        std::set<std::string> made;
        // Throws when the batch made no folder at all, which fails the test. Paths are kept
        // relative to out and with forward slashes, so rows are alike on every system and still
        // show the subfolder a file landed in.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out))
            if (entry.is_regular_file()) made.insert(fs::relative(entry.path(), out).generic_u8string());
        for (const Input& input : inputs) {
            if (!asKept(input)) continue;
            // The output may have another extension or folder than its input, so the two are
            // paired by the whole stem: "p" does not match "pa.jpg". Two inputs with one stem in a
            // batch would be mixed up here.
            const std::string stem = stemOf(fs::u8path(input.name).filename().u8string());
            std::string file;
            for (const std::string& name : made)
                if (stemOf(fs::u8path(name).filename().u8string()) == stem) file = name;
            // The file's name is in the row beside its digest, so a change of naming is caught
            // even where the bytes stay the same.
            Rows::get().check(key + "/" + stem, file.empty() ? "none" : file + " " + digestOfFile((out / fs::u8path(file)).u8string()));
        }
        // The next batch of the same test starts without the folder, so its listing cannot pick up
        // files of this one.
        fs::remove_all(out);
    }
};

// Every kind and depth, plain: the window's size and method, and the other
// methods at other sizes.
TEST_F(OutputIdentityTest, SingleFilePlain) {
    // The empty list leaves size and method to the program's defaults, so a change of a default
    // shows in the "plain" rows; the other three give both.
    const std::vector<NamedArgs> plain = {
        {"plain", {}},
        {"m1", {"--method", "1", "--size", "23x31"}},
        {"m2", {"--method", "2", "--size", "37x29"}},
        {"m3", {"--method", "3", "--size", "80x60"}},
    };
    for (const Input& input : fixtureInputs())
        for (const NamedArgs& job : plain) checkSingle("cli/" + input.name + "/" + job.name, input, job.args);
}

// A form's settings, each with the method and fit given.
const std::vector<NamedArgs>& formJobs() {
    // These names share the "cli/<input>/" keys with the plain and orientation jobs, and o6.jpg is
    // used by all three tests, so a name must not occur in either of the other lists. In
    // "box-outside" the 1000 reaches past the edge of each fixture it is run on, the widest being
    // 64. The "kb-one-reading" range is empty if a KB must hold as both 1000 and 1024 bytes: 50 x
    // 1024 = 51200 is already over 50 x 1000 = 50000.
    static const std::vector<NamedArgs> jobs = {
        {"crop-m2", {"--method", "2", "--fit", "crop", "--size", "30x40"}},
        {"crop-m1-wide", {"--method", "1", "--fit", "crop", "--size", "90x20"}},
        {"box-m1", {"--method", "1", "--fit", "stretch", "--crop", "5,3,30,20", "--size", "20x20"}},
        {"box-crop-m3", {"--method", "3", "--fit", "crop", "--crop", "4,4,25,20", "--size", "30x40"}},
        {"box-outside", {"--method", "2", "--fit", "stretch", "--crop", "0,0,1000,10", "--size", "20x20"}},
        {"kb-m2", {"--method", "2", "--fit", "stretch", "--kb", "2-6", "--size", "60x80"}},
        {"kb-max-m3", {"--method", "3", "--fit", "crop", "--kb", "3", "--size", "60x80"}},
        {"kb-padded", {"--method", "2", "--fit", "stretch", "--kb", "40-60", "--size", "30x40"}},
        {"kb-one-reading", {"--method", "1", "--fit", "stretch", "--kb", "50-50", "--size", "30x40"}},
        {"kb-impossible", {"--method", "2", "--fit", "stretch", "--kb", "1", "--size", "600x800"}},
        {"quality-m3", {"--method", "3", "--fit", "stretch", "--quality", "50", "--size", "45x60"}},
        {"quality-dpi-m1", {"--method", "1", "--fit", "stretch", "--quality", "90", "--dpi", "300"}},
        {"dpi-crop-m2", {"--method", "2", "--fit", "crop", "--dpi", "600", "--size", "30x40"}},
        {"preset-1inch", {"--method", "2", "--fit", "stretch", "--preset", "1inch"}},
        {"preset-2inch-kb", {"--method", "3", "--fit", "crop", "--preset", "2inch", "--kb", "10-30"}},
        {"preset-size", {"--method", "2", "--fit", "stretch", "--preset", "small2inch", "--size", "100x140"}},
        {"preset-dpi", {"--method", "1", "--fit", "crop", "--preset", "1inch", "--dpi", "72"}},
        {"bmp-out", {"--bmp-out", "out.bmp", "--size", "33x44"}},
        {"bmp-out-form", {"--bmp-out", "out.bmp", "--method", "3", "--fit", "crop", "--kb", "1-4", "--size", "33x44"}},
    };
    return jobs;
}

TEST_F(OutputIdentityTest, SingleFileForm) {
    // Six inputs by nineteen jobs make 114 rows, or 95 in a build without PNG.
    for (const char* name : {"j.jpg", "b24.bmp", "b8.bmp", "b1.bmp", "p.png", "o6.jpg"}) {
        const Input* input = inputNamed(fixtureInputs(), name);
        if (!input) continue;  // of a kind this build does not read
        for (const NamedArgs& job : formJobs())
            checkSingle("cli/" + std::string(name) + "/" + job.name, *input, job.args);
    }
}

// The orientations, followed and not, with and without a box.
TEST_F(OutputIdentityTest, SingleFileOrientations) {
    const std::vector<NamedArgs> jobs = {
        {"upright", {"--size", "24x36"}},
        {"as-stored", {"--size", "24x36", "--no-auto-orient"}},
        {"upright-box-m1", {"--method", "1", "--fit", "crop", "--crop", "2,3,20,25", "--size", "16x20"}},
        {"as-stored-crop", {"--method", "2", "--fit", "crop", "--size", "16x20", "--no-auto-orient"}},
        {"upright-kb-m3", {"--method", "3", "--fit", "stretch", "--kb", "1-3", "--size", "60x45"}},
    };
    for (int orientation = 1; orientation <= 8; ++orientation) {
        // The result of inputNamed is used without a check below, which holds because o1.jpg to
        // o8.jpg are made whatever codecs the build has. Eight by five jobs make 40 rows.
        const std::string name = "o" + std::to_string(orientation) + ".jpg";
        for (const NamedArgs& job : jobs)
            checkSingle("cli/" + name + "/" + job.name, *inputNamed(fixtureInputs(), name), job.args);
    }
}

// Standard input in, and the JPEG on standard output.
TEST_F(OutputIdentityTest, SingleFileStreams) {
    const Input& photo = *inputNamed(fixtureInputs(), "j.jpg");
    if (!asKept(photo)) return;
    // The lone "-" at the end of the command names standard input, which is fed from this file.
    standardInput = dir.file("j.jpg");
    const Outcome fromInput = run({"--size", "50x40", "-o", "in.jpg", "-"});
    Rows::get().check("cli/stdin", "exit=" + std::to_string(fromInput.status) + " jpeg=" +
                                       digestOfFile(dir.file("in.jpg")) + " out=" + oneLine(fromInput.out));
    // Emptied so that the second run, which names its input, is not given the first one's.
    standardInput.clear();
    const Outcome toOutput = run({"--method", "3", "--fit", "crop", "--kb", "1-5", "-o", "-", "j.jpg"});
    // Here the standard output is the picture itself, so it is hashed as bytes; what the program
    // said is on standard error and goes in as text.
    Rows::get().check("cli/stdout", "exit=" + std::to_string(toOutput.status) + " jpeg=" +
                                        test::sha256Hex(toOutput.out) + " err=" + oneLine(toOutput.err));
}

TEST_F(OutputIdentityTest, Batch) {
    // Every fixture goes on the command line, even one that asKept refuses, so the batch has the
    // same list of names; checkBatch leaves out the rows of the refused ones.
    std::vector<Input> kept;
    Args named;
    for (const Input& input : fixtureInputs()) {
        kept.push_back(input);
        named.push_back(input.name);
    }
    const std::vector<NamedArgs> jobs = {
        {"plain", {}},
        {"m1", {"--method", "1", "--size", "33x21"}},
        {"form-m3", {"--method", "3", "--fit", "crop", "--kb", "1-5", "--size", "30x40"}},
        {"form-m2", {"--method", "2", "--fit", "stretch", "--quality", "60", "--dpi", "200", "--crop", "1,1,20,20",
                     "--size", "30x30"}},
        {"as-stored", {"--no-auto-orient", "--method", "2", "--size", "20x30"}},
        {"preset", {"--method", "1", "--fit", "stretch", "--preset", "1inch", "--kb", "5-9"}},
    };
    // A job gives one row for the run, such as "batch/m1", and one for each kept input, such as
    // "batch/m1/j".
    for (const NamedArgs& job : jobs) checkBatch("batch/" + std::string(job.name), kept, job.args, named);

    // Found in folders, below them too.
    fs::create_directories(dir.path() / "in" / "sub");
    std::vector<Input> found;
    for (const char* name : {"b8.bmp", "o3.jpg", "p.png", "t.tif"}) {
        // The batch's rows were kept of all four: a build that does not read
        // one of their kinds has none to compare.
        if (!inputNamed(fixtureInputs(), name)) return;
        const Input& input = *inputNamed(fixtureInputs(), name);
        // Compared as text, "b8.bmp" and "o3.jpg" come before "p" and go into in/, while "p.png"
        // and "t.tif" come after it and go into in/sub/. Both levels thus hold two pictures.
        const std::string where = (std::string(name) < "p" ? "in/" : "in/sub/") + input.name;
        dir.write(where, input.bytes);
        found.push_back({input.name, input.bytes});
    }
    // Just the folder is named, so the pictures must be found through -r; the two below sub show
    // whether the search goes deeper than the first level.
    checkBatch("batch/folders", found, {"-r", "--method", "2", "--fit", "crop", "--size", "25x25"}, {"in"});
}

// The shared photos, when they are there.
TEST_F(OutputIdentityTest, Photos) {
    const std::vector<Input> photos = photoInputs();
    // Ends the test as skipped rather than passed, so a run without the photos can be told from
    // one that compared them.
    if (photos.empty()) GTEST_SKIP() << "no photos in " << OMBREL_PHOTOS_DIR;
    const std::vector<NamedArgs> jobs = {
        {"plain", {}},
        {"m1", {"--method", "1", "--size", "97x61"}},
        {"m3", {"--method", "3", "--size", "413x531"}},
        {"form-kb", {"--method", "2", "--fit", "crop", "--kb", "20-50", "--preset", "1inch"}},
        {"form-box", {"--method", "3", "--fit", "stretch", "--quality", "85", "--dpi", "300", "--crop",
                      "100,50,1200,1600", "--size", "300x400"}},
        {"kb-impossible", {"--method", "2", "--fit", "stretch", "--kb", "2", "--size", "1000x1400"}},
    };
    Args named;
    for (const Input& photo : photos) {
        // Written before the jobs run, since they name the photo by its bare name; the batch at
        // the end then finds all of them in place.
        dir.write(photo.name, photo.bytes);
        named.push_back(photo.name);
        for (const NamedArgs& job : jobs) checkSingle("photo/cli/" + photo.name + "/" + job.name, photo, job.args);
    }
    checkBatch("photo/batch", photos, {"--method", "2", "--fit", "crop", "--size", "295x413"}, named);
}

// ---- The window, through the scripted platform

// What the window did, with the test's folder named DIR.
class WindowRun {
public:
    // The folder is held by reference and must outlive the run.
    explicit WindowRun(const test::TempDir& dir) : dir_(dir) {}

    void open(const std::string& name) {
        // The choice has to be queued before the handler is called, because the handler asks the
        // platform for a file while it runs and there is nobody to answer later.
        platform.queueChoice(dir_.file(name));
        dlg.OnBrowse();
        note("open");
    }
    void convert() {
        dlg.OnConvert();
        note("convert");
    }
    void save(const std::string& name) {
        const std::string path = dir_.file(name);
        platform.queueChoice(path);
        dlg.OnSave();
        note("save");
        // The digest is taken right after the step, so a later save in the same run may use
        // another name without disturbing it. With no file at the path the row says "none".
        row_ += " " + name + "=" + digestOfFile(path);
    }
    const std::string& row() const { return row_; }

    // The platform must be declared before the dialog, which takes a reference to it when built;
    // members are destroyed in reverse, so the dialog goes first.
    ScriptedPlatform platform;
    CCompressDlg dlg{platform};

private:
    // Adds one step as "open[size text / form line | message]", with the form line left out when
    // empty. The steps are joined by spaces into one row, so a row tells the whole sequence and
    // its order matters.
    void note(const char* step) {
        row_ += std::string(row_.empty() ? "" : " ") + step + "[" + dlg.GetSizeText();
        if (!dlg.GetFormSizeLine().empty()) row_ += " / " + dlg.GetFormSizeLine();
        // Goes on from told_, the count of messages already in the row: if opening gave two, told_
        // is 2 and the next step starts with the third. A message is thus put down once, under the
        // step that caused it.
        for (size_t i = told_; i < platform.messages.size(); ++i) row_ += " | " + withoutFolder(platform.messages[i]);
        told_ = platform.messages.size();
        row_ += "]";
    }
    std::string withoutFolder(std::string text) const {
        // A message may spell the folder with either kind of separator, so both spellings are
        // looked for, and each occurrence is replaced until none is found.
        for (const std::string& folder : {dir_.path().u8string(), test::nativeSeparators(dir_.path().u8string())})
            for (size_t at; (at = text.find(folder)) != std::string::npos;) text.replace(at, folder.size(), "DIR");
        // Escaping comes last: oneLine doubles backslashes, and a Windows path changed that way
        // would no longer match the folder looked for above.
        return oneLine(text);
    }

    const test::TempDir& dir_;
    size_t told_ = 0;
    std::string row_;
};

class WindowIdentityTest : public OutputIdentityTest {
protected:
    // The base writes the fixtures first. The current directory is then moved to the test's
    // folder, so that a relative path resolves there and not where the tests were started.
    void SetUp() override {
        OutputIdentityTest::SetUp();
        previous_ = fs::current_path();
        fs::current_path(dir.path());
    }
    // The current directory belongs to the whole process, so it is put back for the tests that
    // follow. This runs before the fixture and its members are destroyed, so the folder is no
    // longer in use as the current one by then.
    void TearDown() override { fs::current_path(previous_); }

    fs::path previous_;
};

TEST_F(WindowIdentityTest, ConvertAndSave) {
    for (const Input& input : fixtureInputs()) {
        if (!asKept(input)) continue;
        const std::string key = "window/" + input.name;
        {
            // A new window for each case: target size, method and messages of one case cannot
            // carry over into the row of the next.
            WindowRun plain(dir);
            plain.open(input.name);
            plain.convert();
            plain.save("plain.jpg");
            Rows::get().check(key + "/plain", plain.row());
        }
        for (int method = 1; method <= 3; ++method) {
            WindowRun window(dir);
            window.open(input.name);
            // Width and height are given before Convert, which takes them from the dialog; 37 by
            // 29 is the same for the three methods, so their rows differ by method alone.
            window.dlg.SetTargetWidth(37);
            window.dlg.SetTargetHeight(29);
            window.dlg.SetConvertMethod(method);
            window.convert();
            window.save("m.jpg");
            Rows::get().check(key + "/m" + std::to_string(method), window.row());
        }
        {
            // Saved without a conversion: the opened picture.
            WindowRun unconverted(dir);
            unconverted.open(input.name);
            unconverted.save("opened.jpg");
            Rows::get().check(key + "/unconverted", unconverted.row());
        }
        {
            // Converted twice (the second from the first), saved, and the
            // saved file converted again.
            WindowRun again(dir);
            again.open(input.name);
            again.dlg.SetTargetWidth(80);
            again.dlg.SetTargetHeight(60);
            again.convert();
            again.dlg.SetTargetWidth(37);
            again.dlg.SetTargetHeight(29);
            again.convert();
            again.save("a.jpg");
            // The third conversion goes on in the same window, with no second open, so b.jpg
            // depends on the state that the two conversions and the save of a.jpg left behind.
            again.dlg.SetTargetWidth(30);
            again.dlg.SetTargetHeight(40);
            again.convert();
            again.save("b.jpg");
            Rows::get().check(key + "/again", again.row());
        }
    }
}

// Filled in by position: fit, width, height, then the two steps. Forms that leave the steps out
// get 0 for both, and runForm then does not touch the crop box.
struct NamedForm {
    const char* name;
    FormFit fit;
    int32_t width;
    int32_t height;
    // Steps of the crop box before Convert.
    int64_t moveX = 0, moveY = 0;
};

// No range means no bound on the file's size; forms without a density of their own pass 0.
FormFit formOf(std::optional<ByteRange> range, int dotsPerInch, FitMode fit) {
    FormFit form;
    form.range = range;
    form.dotsPerInch = dotsPerInch;
    form.fit = fit;
    // The digests were taken of the described sampling; a form's photo is
    // reduced smooth unless the panel says bilinear.
    form.method = kResampleBilinear;
    return form;
}

const std::vector<NamedForm>& windowForms() {
    // The lower bounds count 1024 bytes to the KB and the upper ones 1000, so a size inside the
    // range fits under either reading: 2 to 6 KB becomes 2048 to 6000 bytes, where the readings
    // alone would give 2000 to 6000 and 2048 to 6144. The steps of 100 in "crop-moved-far" are
    // longer than either side of the fixtures used, so they push the box as far as it will go.
    static const std::vector<NamedForm> forms = {
        {"kb", formOf(ByteRange{2 * 1024, 6 * 1000}, 0, FitMode::kStretch), 60, 80},
        {"kb-padded", formOf(ByteRange{40 * 1024, 60 * 1000}, 0, FitMode::kStretch), 30, 40},
        {"kb-impossible", formOf(ByteRange{0, 1000}, 0, FitMode::kStretch), 600, 800},
        {"dpi", formOf(std::nullopt, 300, FitMode::kStretch), 45, 60},
        {"crop", formOf(std::nullopt, 0, FitMode::kCrop), 30, 40},
        {"crop-moved", formOf(ByteRange{0, 5000}, 96, FitMode::kCrop), 30, 40, 3, -2},
        {"crop-moved-far", formOf(std::nullopt, 0, FitMode::kCrop), 90, 20, -100, 100},
        {"preset", formOf(ByteRange{10 * 1024, 30 * 1000}, 300, FitMode::kStretch), 295, 413},
    };
    return forms;
}

void runForm(WindowRun& window, const std::string& name, const NamedForm& form) {
    window.open(name);
    // The window's method today, given so that a change of the form's
    // default leaves these rows as they are.
    window.dlg.SetConvertMethod(2);
    window.dlg.SetTargetWidth(form.width);
    window.dlg.SetTargetHeight(form.height);
    window.dlg.SetFormFit(form.fit);
    // The box is moved after the size and fit are set, so the steps apply to this form's box.
    // Without steps the call is left out altogether, which keeps the untouched box a case of its
    // own.
    if (form.moveX != 0 || form.moveY != 0) window.dlg.MoveCropBox(form.moveX, form.moveY);
    window.convert();
    window.save("form.jpg");
}

TEST_F(WindowIdentityTest, ConvertForForm) {
    for (const char* name : {"j.jpg", "b24.bmp", "b8.bmp", "b1.bmp", "p.png", "o6.jpg", "o3.jpg", "t.tif"}) {
        if (!inputNamed(fixtureInputs(), name)) continue;  // of a kind this build does not read
        const Input& input = *inputNamed(fixtureInputs(), name);
        if (!asKept(input)) continue;
        for (const NamedForm& form : windowForms()) {
            // The row covers both conversions: open, convert, save, convert, save. A first
            // conversion that changes what the second starts from therefore shows in the second
            // digest, form2.jpg. Eight forms give eight rows for an input.
            WindowRun window(dir);
            runForm(window, name, form);
            // And once more, from what the first left.
            window.convert();
            window.save("form2.jpg");
            Rows::get().check("window/" + std::string(name) + "/form-" + form.name, window.row());
        }
    }
}

TEST_F(WindowIdentityTest, Photos) {
    const std::vector<Input> photos = photoInputs();
    if (photos.empty()) GTEST_SKIP() << "no photos in " << OMBREL_PHOTOS_DIR;
    for (const Input& photo : photos) {
        // The verdict is shared with the command line's photo test through the same "input/" key,
        // so both pass over the same photos.
        if (!asKept(photo)) continue;
        dir.write(photo.name, photo.bytes);
        {
            WindowRun plain(dir);
            plain.open(photo.name);
            plain.convert();
            plain.save("plain.jpg");
            Rows::get().check("photo/window/" + photo.name + "/plain", plain.row());
        }
        // One conversion for each form here, unlike the fixtures' two, so these rows end with
        // form.jpg. With the plain one, a photo has nine rows.
        for (const NamedForm& form : windowForms()) {
            WindowRun window(dir);
            runForm(window, photo.name, form);
            Rows::get().check("photo/window/" + photo.name + "/form-" + form.name, window.row());
        }
    }
}

}  // namespace
}  // namespace ombrel
