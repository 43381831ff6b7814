// Names of the cases of a parameterised test, for INSTANTIATE_TEST_SUITE_P:
// each case says its own name, so that test names read as what they test and
// stay the same from build to build (not an index, not the bytes of the case).
#pragma once
#include <gtest/gtest.h>

#include <string>

namespace support {

// For cases with a `name` member.
template <typename Case>
std::string NameOfCase(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// A number as a test name allows it: "4", "Minus4".
inline std::string SignedName(long long number) {
  return number < 0 ? "Minus" + std::to_string(-number) : std::to_string(number);
}

// For cases that are one number, named after what the number is: "Code" and
// -4 give "CodeMinus4".
template <typename Number>
auto NumberedCase(const char* what) {
  return [what](const testing::TestParamInfo<Number>& info) { return what + SignedName(info.param); };
}

}  // namespace support
