// Where the window's screenshots go: the user's pictures folder as the
// desktop names it, else the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/exports/pictures_folder.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Looks for the pictures folder through a made-up environment and a scratch home, so the real
// user's settings play no part. Get hands out a lookup that reads the map at each call and gives
// null for an unset name; it points into this object, which must outlive it. The test adds one
// better candidate at a time, so each step must win over those left from before.
struct FakeEnvironment {
  std::map<std::string, std::string> values;
  Environment Get() const {
    return [this](const char* name) -> const char* {
      const auto it = values.find(name);
      return it == values.end() ? nullptr : it->second.c_str();
    };
  }
};

TEST(PicturesFolder, TakesTheFirstThatIsAFolder) {
  const support::ScratchDir home("pictures_home");
  FakeEnvironment env;
  env.values["HOME"] = home.path().string();
  EXPECT_EQ(PicturesFolder(env.Get()), ".") << "none is made";

  fs::create_directories(home / "Pictures");
  EXPECT_EQ(PicturesFolder(env.Get()), home / "Pictures");

  fs::create_directories(home / ".config");
  fs::create_directories(home / "Bilder");
  // The stream is a temporary, closed at the end of the statement, so the lines are on disk before
  // the next lookup reads them.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                     << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                     << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(PicturesFolder(env.Get()), fs::path(home.path().string() + "/Bilder"));

  env.values["XDG_PICTURES_DIR"] = (home / "nowhere").string();
  EXPECT_EQ(PicturesFolder(env.Get()), fs::path(home.path().string() + "/Bilder")) << "not a folder";
  fs::create_directories(home / "shots");
  env.values["XDG_PICTURES_DIR"] = (home / "shots").string();
  EXPECT_EQ(PicturesFolder(env.Get()), home / "shots");
}

}  // namespace
}  // namespace host
