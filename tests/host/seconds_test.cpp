// Times as options and key scripts write them: the usual decimal forms,
// exactly, and a reason for each refusal.
#include <gtest/gtest.h>

#include <string>

#include "host/exports/seconds.h"
#include "support/case_name.h"

namespace host {
namespace {

// Runs ParseSecondsWithReason over a table of texts, each with the time it must give or the reason
// it must be refused. One parameterized test compares both results for each row, so a success must
// leave the reason empty and a refusal must leave the time empty.
struct SecondsCase {
  std::string name;
  std::string text;
  std::optional<pc::Time> time;
  std::string problem;
};

class SecondsForms : public testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsForms, ParseExactlyOrSayWhyNot) {
  const SecondsParse parse = ParseSecondsWithReason(GetParam().text);
  EXPECT_EQ(parse.time, GetParam().time);
  EXPECT_EQ(parse.problem, GetParam().problem);
}

// A time counts nanoseconds, so 4.5 s is 4'500'000'000 and the smallest step is 1.
constexpr pc::Time kNs = 1;

// Several rows sit on an edge. The longest time itself is accepted, and one nanosecond more is
// refused. 1e-10 is refused rather than rounded to 0, while 0e99999 is plain zero, however large
// its exponent. 9e99999 must be reported as too long, not overflow into some other time. A point
// or an exponent needs digits after it, but a point needs none before it.
INSTANTIATE_TEST_SUITE_P(
    Forms, SecondsForms,
    testing::Values(SecondsCase{"Whole", "12", 12 * pc::kSecond, ""},
                    SecondsCase{"Fraction", "4.5", 4'500'000'000, ""},
                    SecondsCase{"NoWholePart", ".25", 250'000'000, ""},
                    SecondsCase{"Exponent", "1e5", 100'000 * pc::kSecond, ""},
                    SecondsCase{"ExponentWithSignAndFraction", "2.5E+1", 25 * pc::kSecond, ""},
                    SecondsCase{"NegativeExponent", "15e-9", 15 * kNs, ""},
                    SecondsCase{"ANanosecond", "0.000000001", kNs, ""},
                    SecondsCase{"Zero", "0e99999", 0, ""},
                    SecondsCase{"TheLongest", "1e6", kLongestTime, ""},
                    SecondsCase{"LongerThanTheLongest", "1000000.000000001", std::nullopt,
                                "longer than the longest time, 1000000 s"},
                    SecondsCase{"FarLonger", "9e99999", std::nullopt, "longer than the longest time, 1000000 s"},
                    SecondsCase{"FinerThanANanosecond", "1e-10", std::nullopt, "finer than a nanosecond"},
                    SecondsCase{"Negative", "-1", std::nullopt, "a time cannot be negative"},
                    SecondsCase{"PointWithoutDigits", "4.", std::nullopt, "not a number of seconds"},
                    SecondsCase{"ExponentWithoutDigits", "1e", std::nullopt, "not a number of seconds"},
                    SecondsCase{"OnlyAnExponent", "e5", std::nullopt, "not a number of seconds"},
                    SecondsCase{"Empty", "", std::nullopt, "not a number of seconds"},
                    SecondsCase{"Words", "soon", std::nullopt, "not a number of seconds"}),
    support::NameOfCase<SecondsCase>);

}  // namespace
}  // namespace host
