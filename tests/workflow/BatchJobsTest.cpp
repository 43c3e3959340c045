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
#include "support/WindowsSpellings.h"
#include "workflow/BatchJobs.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

class BatchJobsTest : public ::testing::Test {
protected:
    BatchJobsTest() {
        for (const char* folder : {"in/sub/deeper", "in/.cache", "in/locked", "in/small", "other"})
            fs::create_directories(dir.path() / folder);
        // A build without PNG plans the same files, of a picture in BMP.
        png = test::losslessFile(test::gradientImage(4, 3, false),
                                 OMBREL_WITH_PNG ? PictureKind::kPng : PictureKind::kBmp);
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
    dir.write("in/z.png", png);
    dir.write("in/sub/d.png", png);
    dir.write("in/sub/deeper/e.png", png);
    dir.write("in/.cache/c.png", png);

    EXPECT_EQ(shown(planBatch({dir.file("in")}, dir.file("out"), true)),
              (std::vector<std::string>{in("z.png") + " -> " + out("z.jpg"),
                                        in("sub/d.png") + " -> " + out("sub/d.jpg"),
                                        in("sub/deeper/e.png") + " -> " + out("sub/deeper/e.jpg")}));
}

#ifndef _WIN32  // symbolic links are a POSIX matter
// A link to a folder is not walked into: a loop of them would never end.
TEST_F(BatchJobsTest, RecursiveWalkPassesOverLinksToFolders) {
    dir.write("in/sub/d.png", png);
    fs::create_directory_symlink(dir.path() / "in", dir.path() / "in" / "sub" / "loop");
    EXPECT_EQ(shown(planBatch({dir.file("in")}, dir.file("out"), true)),
              (std::vector<std::string>{in("sub/d.png") + " -> " + out("sub/d.jpg")}));
}
#endif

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
// however it is spelt.
TEST_F(BatchJobsTest, JpegThatWouldReplaceAnInputIsRefused) {
    test::writeJpegPicture(dir, "in/a.jpg", 4, 4);
    dir.write("in/b.png", png);
    std::vector<std::string> spellings = {dir.file("in"), dir.file("in/../in/."), dir.file("in/sub/..")};
    for (const std::string& spelling : test::windowsSpellingsOf(dir.file("in"))) spellings.push_back(spelling);
    for (const std::string& folder : spellings) {
        const std::vector<BatchJob> here = planBatch({dir.file("in")}, folder, false);
        ASSERT_EQ(here.size(), 2u) << folder;
        ASSERT_TRUE(here[0].refused) << folder;  // in/a.jpg -> in/a.jpg
        EXPECT_EQ(here[0].refused->id, MessageId::kBatchWouldReplaceInput) << folder;
        EXPECT_FALSE(here[1].refused) << folder;  // in/b.png -> in/b.jpg, a new file
    }

    // A hard link is the input under another name; a folder at the JPEG's
    // name is no file to write.
    fs::create_directories(dir.path() / "out" / "d.jpg");
    fs::create_hard_link(dir.path() / "in" / "b.png", dir.path() / "out" / "c.jpg");
    dir.write("other/c.png", png);
    dir.write("other/d.png", png);
    const std::vector<BatchJob> jobs =
        planBatch({in("b.png"), dir.file("other/c.png"), dir.file("other/d.png")}, dir.file("out"), false);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_FALSE(jobs[0].refused);
    ASSERT_TRUE(jobs[1].refused);
    EXPECT_EQ(jobs[1].refused->id, MessageId::kBatchWouldReplaceInput);
    EXPECT_EQ(jobs[1].refused->path, out("c.jpg"));
    ASSERT_TRUE(jobs[2].refused);
    EXPECT_EQ(jobs[2].refused->id, MessageId::kNotRegularFileToWrite);
}

// Camera photos are named IMG_0001.JPG; their JPEG IMG_0001.jpg is the
// photo itself where names ignore case (Windows), another file where they
// do not (POSIX). So are the JPEGs of Photo.JPG and photo.png.
TEST_F(BatchJobsTest, NamesThatDifferInCaseOnlyAreOneFileOnWindowsOnly) {
#ifdef _WIN32
    const bool oneFile = true;
#else
    const bool oneFile = false;
#endif
    test::writeJpegPicture(dir, "in/IMG_0001.JPG", 4, 4);
    std::vector<std::string> spellings = {dir.file("in")};
    for (const std::string& spelling : test::windowsSpellingsOf(dir.file("in"))) spellings.push_back(spelling);
    for (const std::string& folder : spellings) {
        const std::vector<BatchJob> here = planBatch({dir.file("in")}, folder, false);
        ASSERT_EQ(here.size(), 1u) << folder;
        EXPECT_EQ(here[0].refused.has_value(), oneFile) << folder;
        if (here[0].refused) {
            EXPECT_EQ(here[0].refused->id, MessageId::kBatchWouldReplaceInput) << folder;
        }
    }

    dir.write("other/Photo.JPG", png);
    dir.write("other/photo.png", png);
    const std::vector<BatchJob> jobs = planBatch({dir.file("other")}, dir.file("out"), false);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_FALSE(jobs[0].refused);
    EXPECT_EQ(jobs[1].refused.has_value(), oneFile);
    if (jobs[1].refused) {
        EXPECT_EQ(jobs[1].refused->id, MessageId::kBatchSameOutput);
        EXPECT_EQ(jobs[1].refused->text, jobs[0].input);
    }
}

#ifndef _WIN32  // symbolic links are a POSIX matter
// A link at a JPEG's name in the output folder, or at a folder on the way
// to it, is refused with the reason: through it the batch would write
// outside the folder, into a file there or over an input.
TEST_F(BatchJobsTest, LinksInTheOutputFolderAreRefused) {
    dir.write("in/a.png", png);
    dir.write("in/b.png", png);
    dir.write("in/sub/c.png", png);
    dir.write("in/sub/d.png", png);
    dir.write("other/keep.jpg", {'k'});
    fs::create_directories(dir.path() / "out");
    fs::create_symlink(dir.path() / "other" / "keep.jpg", dir.path() / "out" / "a.jpg");
    fs::create_symlink(dir.path() / "other" / "later.jpg", dir.path() / "out" / "b.jpg");  // to no file yet
    fs::create_directory_symlink(dir.path() / "other", dir.path() / "out" / "sub");
    const std::vector<BatchJob> jobs = planBatch({dir.file("in")}, dir.file("out"), true);
    ASSERT_EQ(jobs.size(), 4u);
    for (const auto& [index, link] : {std::pair<size_t, std::string>{0, out("a.jpg")}, {1, out("b.jpg")},
                                      {2, out("sub")}, {3, out("sub")}}) {
        ASSERT_TRUE(jobs[index].refused) << jobs[index].input;
        EXPECT_EQ(jobs[index].refused->id, MessageId::kBatchOutputIsLink) << jobs[index].input;
        EXPECT_EQ(jobs[index].refused->path, link) << jobs[index].input;
    }

    // The output folder itself may be a link: it is the user's choice.
    fs::create_directory_symlink(dir.path() / "other", dir.path() / "elsewhere");
    const std::vector<BatchJob> through = planBatch({in("a.png")}, dir.file("elsewhere"), false);
    ASSERT_EQ(through.size(), 1u);
    EXPECT_FALSE(through[0].refused);
}

// A link named as a picture that leads to no file is told with the reason,
// not passed over as if it were not there; other names are passed over.
TEST_F(BatchJobsTest, BrokenLinksNamedAsPicturesAreRefusedJobs) {
    dir.write("in/a.png", png);
    fs::create_symlink("gone.jpg", dir.path() / "in" / "dangling.jpg");
    fs::create_symlink("loop.png", dir.path() / "in" / "loop.png");
    fs::create_symlink("gone.txt", dir.path() / "in" / "notes.txt");
    const std::vector<BatchJob> jobs = planBatch({dir.file("in")}, dir.file("out"), false);
    EXPECT_EQ(shown(jobs), (std::vector<std::string>{in("a.png") + " -> " + out("a.jpg"), in("dangling.jpg") + ": refused",
                                                     in("loop.png") + ": refused"}));
    ASSERT_EQ(jobs.size(), 3u);
    ASSERT_TRUE(jobs[1].refused && jobs[2].refused);
    EXPECT_EQ(jobs[1].refused->id, MessageId::kBatchBrokenLink);
    EXPECT_EQ(jobs[1].refused->text, in("gone.jpg"));
    EXPECT_EQ(jobs[2].refused->id, MessageId::kErrnoReason);
    EXPECT_EQ(jobs[2].refused->error, ELOOP);
}
#endif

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

// Run in the plan's order by one worker; by several, largest input first,
// those of one size in the plan's order; refused jobs are not run.
TEST(BatchRunOrder, LargestFirstForSeveralWorkersAndNoRefusedJob) {
    test::TempDir dir;
    const auto file = [&dir](const std::string& name, size_t bytes) {
        return dir.write(name, std::vector<uint8_t>(bytes, 'x'));
    };
    std::vector<BatchJob> jobs = {
        {file("small", 10), "", std::nullopt},
        {file("large", 300), "", std::nullopt},
        {dir.file("gone"), "", std::nullopt},  // no size: last, its read says why
        {file("refused", 900), "", Message{MessageId::kBatchSameOutput}},
        {file("medium", 100), "", std::nullopt},
        {file("large too", 300), "", std::nullopt},
    };
    EXPECT_EQ(batchRunOrder(jobs, /*largestFirst=*/false), (std::vector<size_t>{0, 1, 2, 4, 5}));
    EXPECT_EQ(batchRunOrder(jobs, /*largestFirst=*/true), (std::vector<size_t>{1, 5, 4, 0, 2}));
    EXPECT_TRUE(batchRunOrder({}, true).empty());
}

}  // namespace
}  // namespace ombrel
