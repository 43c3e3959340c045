#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/KindFiles.h"
#include "support/PictureFiles.h"
#include "support/RunAsNobody.h"
#include "support/TempDir.h"
#include "workflow/BatchJobs.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

class BatchJobsTest : public ::testing::Test {
protected:
    BatchJobsTest() {
        for (const char* folder : {"in/sub/deeper", "in/.cache", "in/locked", "in/small", "other"})
            fs::create_directories(dir.path() / folder);
        png = test::losslessFile(test::gradientImage(4, 3, false), PictureKind::kPng);
    }

    // As the planner joins them: with the system's separator.
    std::string in(const std::string& name) const { return test::nativeSeparators(dir.file("in/" + name)); }
    std::string out(const std::string& name) const { return test::nativeSeparators(dir.file("out/" + name)); }

    // The jobs as "input -> output", or "input: refused".
    static std::vector<std::string> shown(const std::vector<BatchJob>& jobs) {
        std::vector<std::string> lines;
        for (const BatchJob& job : jobs) lines.push_back(job.input + (job.refused ? ": refused" : " -> " + job.output));
        return lines;
    }

    test::TempDir dir;
    std::vector<uint8_t> png;
};

// A folder stands for the pictures in it: by their names or their first
// bytes, in name order; dot names, other files and (without -r) subfolders
// are passed over.
TEST_F(BatchJobsTest, FolderStandsForThePicturesInIt) {
    test::writeJpegPicture(dir, "in/b.jpg", 4, 4);
    dir.write("in/a.png", png);
    dir.write("in/damaged.tif", {'x', 'y'});  // named as a kind: taken, and refused when read
    dir.write("in/scan", png);                 // no extension, a PNG inside
    dir.write("in/notes.txt", {'h', 'i'});
    dir.write("in/.hidden.jpg", png);
    dir.write("in/.cache/c.png", png);
    dir.write("in/sub/d.png", png);

    EXPECT_EQ(shown(planBatch({dir.file("in")}, dir.file("out"), false)),
              (std::vector<std::string>{in("a.png") + " -> " + out("a.jpg"), in("b.jpg") + " -> " + out("b.jpg"),
                                        in("damaged.tif") + " -> " + out("damaged.jpg"),
                                        in("scan") + " -> " + out("scan.jpg")}));
}

// With -r the subfolders' pictures too, each folder's before its
// subfolders', their JPEGs in subfolders of the same names.
TEST_F(BatchJobsTest, RecursiveKeepsTheSubfolders) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links are a POSIX matter";
#endif
    dir.write("in/z.png", png);
    dir.write("in/sub/d.png", png);
    dir.write("in/sub/deeper/e.png", png);
    dir.write("in/.cache/c.png", png);
    fs::create_directory_symlink(dir.path() / "in", dir.path() / "in" / "sub" / "loop");

    EXPECT_EQ(shown(planBatch({dir.file("in")}, dir.file("out"), true)),
              (std::vector<std::string>{in("z.png") + " -> " + out("z.jpg"),
                                        in("sub/d.png") + " -> " + out("sub/d.jpg"),
                                        in("sub/deeper/e.png") + " -> " + out("sub/deeper/e.jpg")}));
}

// A file given is a job whatever it is; its JPEG goes straight into the
// output folder. Inputs keep their order.
TEST_F(BatchJobsTest, FilesGivenAreJobsWhateverTheyAre) {
    dir.write("in/sub/d.png", png);
    dir.write("in/notes.txt", {'h', 'i'});
    const std::vector<std::string> inputs = {in("notes.txt"), in("sub/d.png"), in("missing.bmp")};
    EXPECT_EQ(shown(planBatch(inputs, dir.file("out"), false)),
              (std::vector<std::string>{in("notes.txt") + " -> " + out("notes.jpg"),
                                        in("sub/d.png") + " -> " + out("d.jpg"),
                                        in("missing.bmp") + " -> " + out("missing.jpg")}));
}

// An input is never replaced: not when the output folder is the input's,
// nor through a link, nor by another spelling of the folder.
TEST_F(BatchJobsTest, JpegThatWouldReplaceAnInputIsRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links are a POSIX matter";
#endif
    test::writeJpegPicture(dir, "in/a.jpg", 4, 4);
    dir.write("in/b.png", png);
    dir.write("other/c.png", png);
    fs::create_directories(dir.path() / "out");
    fs::create_symlink(dir.path() / "in" / "b.png", dir.path() / "out" / "c.jpg");

    const std::vector<BatchJob> here = planBatch({dir.file("in")}, dir.file("in/../in/."), false);
    ASSERT_EQ(here.size(), 2u);
    ASSERT_TRUE(here[0].refused);  // in/a.jpg -> in/a.jpg
    EXPECT_EQ(here[0].refused->id, MessageId::kBatchWouldReplaceInput);
    EXPECT_FALSE(here[1].refused);  // in/b.png -> in/b.jpg, a new file

    fs::create_directory(dir.path() / "out" / "d.jpg");
    dir.write("other/d.png", png);
    const std::vector<BatchJob> linked =
        planBatch({in("b.png"), dir.file("other/c.png"), dir.file("other/d.png")}, dir.file("out"), false);
    ASSERT_EQ(linked.size(), 3u);
    EXPECT_FALSE(linked[0].refused);
    ASSERT_TRUE(linked[1].refused);  // out/c.jpg is a link to in/b.png
    EXPECT_EQ(linked[1].refused->id, MessageId::kBatchWouldReplaceInput);
    EXPECT_EQ(linked[1].refused->path, out("c.jpg"));
    ASSERT_TRUE(linked[2].refused);  // out/d.jpg is a folder
    EXPECT_EQ(linked[2].refused->id, MessageId::kNotRegularFileToWrite);
}

// Two inputs of one JPEG name: the first has it, the second is refused,
// naming the first.
TEST_F(BatchJobsTest, JpegNameTakenByAnEarlierInputIsRefused) {
    dir.write("in/photo.png", png);
    test::writeJpegPicture(dir, "in/photo.jpg", 4, 4);
    dir.write("in/sub/photo.png", png);
    const std::vector<BatchJob> jobs = planBatch({dir.file("in"), in("sub/photo.png")}, dir.file("out"), false);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_FALSE(jobs[0].refused);
    for (size_t i : {1u, 2u}) {
        ASSERT_TRUE(jobs[i].refused) << jobs[i].input;
        EXPECT_EQ(jobs[i].refused->id, MessageId::kBatchSameOutput);
        EXPECT_EQ(jobs[i].refused->text, in("photo.jpg")) << jobs[i].input;
    }
}

// The output folder inside a folder given is not walked into: last run's
// JPEGs are no inputs.
TEST_F(BatchJobsTest, OutputFolderInsideAnInputIsNotWalked) {
    dir.write("in/a.png", png);
    test::writeJpegPicture(dir, "in/small/a.jpg", 4, 4);
    EXPECT_EQ(shown(planBatch({dir.file("in")}, in("small"), true)),
              (std::vector<std::string>{in("a.png") + " -> " + in("small/a.jpg")}));
}

#ifndef _WIN32  // modes and users are POSIX matters
TEST_F(BatchJobsTest, FolderThatCannotBeListedIsARefusedJob) {
    dir.write("in/locked/a.png", png);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(in("locked").c_str(), 0), 0);
    const std::string locked = in("locked");
    const std::string output = dir.file("out");
    const int status = test::exitStatusAsNobody([&] {
        const std::vector<BatchJob> jobs = planBatch({locked}, output, false);
        if (jobs.size() != 1 || jobs[0].input != locked || !jobs[0].refused) return 1;
        return jobs[0].refused->id == MessageId::kErrnoReason && jobs[0].refused->error == EACCES ? 0 : 2;
    });
    ::chmod(in("locked").c_str(), 0755);
    EXPECT_EQ(status, 0);
}
#endif

}  // namespace
}  // namespace ombrel
