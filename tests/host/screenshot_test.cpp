// The window's screenshots: names that count up past what the folder holds,
// the 4:3 picture, and both files written from one frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/exports/screenshot.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Exercises screenshot naming, the 4:3 stretch and the saving of both files, each in an emptied
// folder. The next number comes from what the folder already holds, so files left by an earlier
// run would shift the names expected here. SaveScreenshot does the work in the caller's thread,
// while ScreenshotSaver reports from a thread of its own and is finished with once destroyed.
fs::path FreshFolder(const std::string& name) {
  const fs::path folder = support::ProcessScratch() / ("screenshot_" + name);
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(Screenshot, NamesCountUpFromTheHighestInTheFolder) {
  const fs::path folder = FreshFolder("names");
  EXPECT_EQ(NextScreenshotNames(folder).raw, folder / "snow-0001.png");
  // Of these, snow-0007.png sets the number. The higher ones must be passed over: a 9 without its
  // leading zeros, a .txt, another prefix, and a .png that is not the end of the name.
  for (const char* name : {"snow-0002-4x3.png", "snow-0007.png", "snow-9.png", "snow-0100.txt", "other-0200.png",
                           "snow-12345.png.bak"}) {
    std::ofstream(folder / name) << "x";
  }
  const ScreenshotNames next = NextScreenshotNames(folder);
  EXPECT_EQ(next.raw, folder / "snow-0008.png");
  EXPECT_EQ(next.fourThree, folder / "snow-0008-4x3.png");
  std::ofstream(folder / "snow-10000.png") << "x";
  EXPECT_EQ(NextScreenshotNames(folder).raw, folder / "snow-10001.png") << "more digits once 9999 is passed";
}

// A picture of one bright row on black, to see where the stretch puts it.
Image Stripe(int width, int height, int row) {
  Image image{width, height, std::vector<uint8_t>(size_t(width * height * 3), 0)};
  for (int x = 0; x < width * 3; ++x) image.rgb[size_t(row * width * 3 + x)] = 200;
  return image;
}

// Reads the red byte alone, which is enough because Stripe gives all three channels the same
// value.
uint8_t At(const Image& image, int x, int y) { return image.rgb[size_t((y * image.width + x) * 3)]; }

TEST(Screenshot, FourThreeIsWholeNumbersFirstThenLinearInHeight) {
  const Image graphics = StretchToFourThree(Stripe(320, 200, 100));
  EXPECT_EQ(graphics.width, 640);
  EXPECT_EQ(graphics.height, 480);
  // Row 100 is rows 200-201 after doubling; stretched by 1.2 they cover
  // 240 .. 242.4, softened by a row either side.
  int lit = 0, light = 0;
  for (int y = 0; y < 480; ++y) {
    lit += At(graphics, 5, y) > 0;
    light += At(graphics, 5, y);
  }
  // The lit rows are 239 to 242. Output row y samples the doubled picture at (y + 0.5) / 1.2 -
  // 0.5: row 239 falls at 199.08 and takes about 17, 240 about 183, 241 the full 200 and 242 about
  // 83. That adds up to some 483, within 5 of the 480 expected below.
  EXPECT_EQ(lit, 4);
  EXPECT_EQ(At(graphics, 5, 238), 0);
  EXPECT_EQ(At(graphics, 639, 241), 200);
  EXPECT_EQ(At(graphics, 5, 243), 0);
  EXPECT_NEAR(light, 2 * 1.2 * 200, 5) << "about as much light as the two rows had, spread over 2.4";

  const Image text = StretchToFourThree(Stripe(720, 400, 0));
  EXPECT_EQ(text.width, 720);
  EXPECT_EQ(text.height, 540);
  EXPECT_EQ(At(text, 0, 0), 200) << "the top row stays at the top";
  EXPECT_EQ(At(text, 0, 539), 0);
}

TEST(Screenshot, BothFilesFromOneFrameAndANoteNamingThem) {
  const fs::path folder = FreshFolder("save");
  pc::VgaFrame frame;
  frame.mode = 0x13;
  std::string note, error;
  ASSERT_TRUE(SaveScreenshot(frame, Aspect::FourThree, folder, note, error)) << error;
  EXPECT_TRUE(fs::exists(folder / "snow-0001.png"));
  EXPECT_TRUE(fs::exists(folder / "snow-0001-4x3.png"));
  EXPECT_NE(note.find((folder / "snow-0001.png").string() + " (320x200)"), std::string::npos) << note;
  EXPECT_NE(note.find((folder / "snow-0001-4x3.png").string() + " (640x480)"), std::string::npos) << note;
  // The same call again finds number 1 taken and moves on to 2 instead of writing over it.
  ASSERT_TRUE(SaveScreenshot(frame, Aspect::FourThree, folder, note, error)) << error;
  EXPECT_TRUE(fs::exists(folder / "snow-0002.png"));

  // The folder is not made on demand: saving fails, and the error has to name the path.
  EXPECT_FALSE(SaveScreenshot(frame, Aspect::FourThree, folder / "missing", note, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST(Screenshot, TheSaverWritesShotsTakenTogetherUnderNumbersOfTheirOwn) {
  const fs::path folder = FreshFolder("saver");
  std::vector<std::string> reports;   // written by the saver's thread, read after it has gone
  {
    // The inner block ends the saver before reports is read; its destructor has to finish both
    // shots, or the count below would fall short.
    ScreenshotSaver saver(Aspect::Square, folder, [&reports](const std::string& line) { reports.push_back(line); });
    pc::VgaFrame frame;
    saver.Take(frame);
    saver.Take(frame);
  }
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_NE(reports[0].find("snow-0001.png"), std::string::npos) << reports[0];
  // Even with Aspect::Square the second file is a 4:3 one, here 400 rows stretched to 720 * 3 / 4
  // = 540.
  EXPECT_NE(reports[1].find("snow-0002-4x3.png (720x540)"), std::string::npos) << reports[1];
  EXPECT_TRUE(fs::exists(folder / "snow-0002.png"));
}

}  // namespace
}  // namespace host
