// One file by any path: what the programs refuse to write over their input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "host/run/same_file.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Compares files by identity rather than by name or contents, first between two paths and then
// between a path and an open descriptor. Links and roundabout paths to one file must match, while
// a separate file with equal bytes must not. When neither path exists there is no file to compare,
// and the paths themselves decide.
TEST(SameFile, AnyPathToAFileIsThatFile) {
  const support::ScratchDir scratch("same_file_paths");
  std::ofstream(scratch / "song.s3m") << "x";
  std::ofstream(scratch / "other.s3m") << "x";
  fs::create_directory(scratch / "sub");
  fs::create_hard_link(scratch / "song.s3m", scratch / "hard.wav");
  // A relative link target is resolved from the link's own folder, so this reaches song.s3m
  // whatever the current folder is.
  fs::create_symlink("song.s3m", scratch / "soft.wav");
  const fs::path song = scratch / "song.s3m";
  EXPECT_TRUE(SameFile(song, song));
  EXPECT_TRUE(SameFile(song, scratch / "sub" / ".." / "song.s3m"));
  EXPECT_TRUE(SameFile(song, scratch / "hard.wav"));
  EXPECT_TRUE(SameFile(song, scratch / "soft.wav"));
  EXPECT_FALSE(SameFile(song, scratch / "other.s3m")) << "the same bytes are not the same file";
  EXPECT_FALSE(SameFile(song, scratch / "new.wav")) << "a file yet to be made is no file there is";
  EXPECT_TRUE(SameFile(scratch / "gone.s3m", scratch / "sub" / ".." / "gone.s3m")) << "by the path, when neither is";
  EXPECT_FALSE(SameFile(scratch / "gone.s3m", scratch / "new.wav"));
}

TEST(SameFile, AnOpenDescriptorIsTheFileItWasOpenedOn) {
  const support::ScratchDir scratch("same_file_descriptor");
  std::ofstream(scratch / "song.s3m") << "x";
  const int descriptor = ::open((scratch / "song.s3m").c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  EXPECT_TRUE(SameFile(scratch / "song.s3m", descriptor));
  // A pipe is a valid descriptor with no path behind it, so it must compare as different rather
  // than fail.
  int pipe_ends[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipe_ends), 0);
  EXPECT_FALSE(SameFile(scratch / "song.s3m", pipe_ends[1]));
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
  ::close(descriptor);
}

}  // namespace
}  // namespace host
