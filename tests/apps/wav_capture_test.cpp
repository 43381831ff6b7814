// The intro's --wav holds the music bit for bit as the ring held it: the
// show's recording, from the card's first frame on, is s3m-render's bytes of
// the same module (which are the ring's blocks in the order the card read
// them) as the card turns them into 16-bit samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> WavData(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 44) return {};
  return {bytes.begin() + 44, bytes.end()};
}

TEST(WavCapture, ASecondOfTheShowsSoundIsTheRingsBytes) {
  const support::ScratchDir dir("wav_capture");
  const fs::path show = dir / "show.wav", ring = dir / "ring.wav";
  const std::string music = std::string(INTRO_SOURCE_DIR) + "/music";
  ASSERT_EQ(std::system(("\"" INTRO_PROGRAM "\" --headless --drive \"" + music + "\" --keys 1 --until 3 --wav \"" +
                         show.string() + "\" > /dev/null")
                            .c_str()),
            0);
  ASSERT_EQ(std::system(("\"" S3M_RENDER_PROGRAM "\" --seconds 2 \"" + music + "/kelm_m12.s3m\" \"" + ring.string() + "\"")
                            .c_str()),
            0);
  const std::vector<uint8_t> showBytes = WavData(show), ringBytes = WavData(ring);
  ASSERT_EQ(ringBytes.size(), size_t(2 * 2 * 45454));
  std::vector<int16_t> samples(showBytes.size() / 2);
  std::memcpy(samples.data(), showBytes.data(), samples.size() * 2);
  // Before the card plays, the machine is silent; its first frame is block
  // 0's silence byte, one step below the card's middle.
  size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_LT(first + 2 * 45454, samples.size());
  for (size_t i = 0; i < 2 * 45454; ++i) {
    ASSERT_EQ(samples[first + i], (int(ringBytes[i]) - 128) * 256) << "sample " << i;
  }
}

}  // namespace
