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

}  // namespace support
