// Trunc: toward zero for every value with a 32-bit result, whatever rounding
// mode the coprocessor is in; run-time error 207 for every other value.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "pc/machine.h"
#include "rt/runtime.h"

namespace {

using rt::Extended;

// The conversion the language itself makes, control word switch and all.
int32_t Converted(Extended x) { return static_cast<int32_t>(x); }

// Covers every result the type can hold at its limits: two31 - 0.5 style neighbours still truncate
// to 2147483647, and -two31 - 0.5 drops its fraction to give -2147483648, so both are in range.
TEST(Trunc, AgreesWithTheLanguagesConversionOnEdgeValuesInEveryRoundingMode) {
  const Extended two31 = 2147483648.0L;
  const Extended values[] = {
      0.0L, -0.0L, std::numeric_limits<Extended>::denorm_min(), -std::numeric_limits<Extended>::denorm_min(),
      0.5L, -0.5L, std::nextafter(1.0L, 0.0L), -std::nextafter(1.0L, 0.0L), 1.0L, -1.0L,
      std::nextafter(1.0L, 2.0L), 1.5L, -1.5L, 2.5L, -2.5L, 3.5L, -3.5L, 0.8L, -0.8L,
      32767.9L, -32768.9L, 32768.5L, -32769.5L, 65535.99L, 1e9L + 0.5L, -1e9L - 0.5L,
      two31 - 1, std::nextafter(two31, 0.0L), -two31, -two31 - 0.5L, std::nextafter(-two31 - 1, 0.0L)};
  // The rounding mode outlives the test, so it is saved here and put back after the loop. The
  // EXPECTs inside do not leave the function, so a mismatch still reaches the restore.
  const int savedMode = std::fegetround();
  for (const int mode : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const Extended x : values) {
      EXPECT_EQ(rt::Trunc(x), Converted(x)) << "mode " << mode << ", x " << double(x);
    }
  }
  std::fesetround(savedMode);
  EXPECT_EQ(rt::Trunc(std::nextafter(two31, 0.0L)), 2147483647);
  // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
  // would give a wider type.
  EXPECT_EQ(rt::Trunc(std::nextafter(-two31 - 1, 0.0L)), -2147483647 - 1);
  EXPECT_EQ(rt::Trunc(-2.5L), -2);
}

TEST(Trunc, AValueWithoutA32BitResultIsRunTimeError207) {
  const Extended values[] = {2147483648.0L, -2147483649.0L, 1e300L, -1e300L,
                             std::numeric_limits<Extended>::infinity(), -std::numeric_limits<Extended>::infinity(),
                             std::numeric_limits<Extended>::quiet_NaN()};
  for (const Extended x : values) {
    // Cleared for each value, or the 207 left by the one before would satisfy the check below.
    rt::ExitCode = 0;
    try {
      rt::Trunc(x);
      // Reached only if Trunc returns; the failure is recorded and the remaining values still run.
      ADD_FAILURE() << "no error for " << double(x);
    } catch (const pc::ProgramEnd& end) {
      EXPECT_EQ(end.code, 207) << double(x);
      EXPECT_EQ(rt::ExitCode, 207);
    }
  }
}

}  // namespace
