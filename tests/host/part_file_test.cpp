// Outputs appear under their names whole or not at all: the part beside the
// name until Commit, nothing after Discard or a failed write; a device is
// written in place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/exports/part_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

size_t FilesIn(const fs::path& dir) {
  return size_t(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(PartFile, TheNameAppearsOnlyWhenTheFileIsWhole) {
  const support::ScratchDir scratch("part_file_commit");
  const fs::path file = scratch / "show.wav";
  EXPECT_EQ(PartNameFor(file), scratch / "show.wav.part.wav") << "the extension stays last, for ffmpeg";
  std::string error;
  {
    PartFile out;
    ASSERT_TRUE(out.Open(file, error)) << error;
    ASSERT_TRUE(out.Write("RIFF", 4));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(fs::exists(PartNameFor(file)));
    ASSERT_TRUE(out.Commit(error)) << error;
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "RIFF");
  EXPECT_EQ(FilesIn(scratch.path()), 1u) << "no part is left beside it";
}

TEST(PartFile, DiscardedOrAbandonedItLeavesNothing) {
  const support::ScratchDir scratch("part_file_discard");
  std::string error;
  PartFile discarded;
  ASSERT_TRUE(discarded.Open(scratch / "a.tsv", error));
  discarded.Write("1\n", 2);
  discarded.Discard();
  {
    PartFile abandoned;
    ASSERT_TRUE(abandoned.Open(scratch / "b.tsv", error));
    abandoned.Write("2\n", 2);
  }
  PartFile cut;
  ASSERT_TRUE(cut.Open(scratch / "c.tsv", error));
  RemovePartsNow();   // what a second Ctrl+C does before the process ends
  EXPECT_EQ(FilesIn(scratch.path()), 0u);
}

TEST(PartFile, AFailedWriteIsNamedAndLeavesNoFile) {
  std::string error;
  PartFile full;
  ASSERT_TRUE(full.Open("/dev/full", error)) << "a device is opened where it is";
  const std::string block(1 << 16, 'x');
  EXPECT_FALSE(full.Write(block.data(), block.size()));
  EXPECT_FALSE(full.Commit(error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  struct stat status {};
  ASSERT_EQ(::stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode)) << "nothing was renamed onto the device";

  const support::ScratchDir scratch("part_file_gone");
  PartFile gone;
  ASSERT_TRUE(gone.Open(scratch / "x.wav", error));
  fs::remove_all(scratch.path());   // its folder goes while it is written
  EXPECT_FALSE(gone.Commit(error));
  EXPECT_NE(error.find("cannot write " + (scratch / "x.wav").string() + ": "), std::string::npos) << error;
}

}  // namespace
}  // namespace host
