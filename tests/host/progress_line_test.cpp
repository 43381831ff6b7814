// The progress line's words (the drawing itself is tested on a terminal, in
// the end-to-end cases).
#include <gtest/gtest.h>

#include "host/run/progress_line.h"

namespace host {
namespace {

TEST(ProgressLine, SaysTheTimeItsTotalAndTheSpeed) {
  EXPECT_EQ(FormatProgress(12.34, 30.0, 6.12), "12.3 s of 30.0 s, 6.1x real time");
  EXPECT_EQ(FormatProgress(75.0, std::nullopt, 41.6), "75.0 s, 42x real time");
}

TEST(ProgressLine, DrawsNothingWhereStandardErrorIsNoTerminal) {
  testing::internal::CaptureStderr();
  {
    ProgressLine line("intro", true);
    line.Update(1, 2);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace host
