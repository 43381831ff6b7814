// Virtual times as exact decimal seconds, parsed and written.
#include "host/exports/seconds.h"

namespace host {
namespace {

constexpr int kNanosecondDigits = 9;
constexpr int kLongestExponent = 100;   // far beyond any time kept; stops the count from overflowing

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

SecondsParse ParseSecondsWithReason(std::string_view text) {
  SecondsParse result;
  if (!text.empty() && text.front() == '-') {
    result.problem = "a time cannot be negative";
    return result;
  }
  // The digits without the point, and where the point stood among them.
  std::string digits;
  int fractionDigits = 0;
  size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) digits += text[i];
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i, ++fractionDigits) digits += text[i];
    if (fractionDigits == 0) i = text.size() + 1;   // "4." says too little
  }
  int exponent = 0;
  if (!digits.empty() && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t start = i;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      if (exponent < kLongestExponent) exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) i = text.size() + 1;   // "1e" says too little
    if (negative) exponent = -exponent;
  }
  if (digits.empty() || i != text.size()) {
    result.problem = "not a number of seconds";
    return result;
  }

  // The time in nanoseconds is digits x 10^shift.
  int shift = exponent - fractionDigits + kNanosecondDigits;
  const size_t significant = digits.find_first_not_of('0');
  if (significant == std::string::npos) {
    result.time = 0;
    return result;
  }
  digits.erase(0, significant);
  for (; shift < 0; ++shift) {
    if (digits.back() != '0') {
      result.problem = "finer than a nanosecond";
      return result;
    }
    digits.pop_back();
  }
  // kLongestTime has 16 digits in nanoseconds: anything longer is beyond it.
  if (int(digits.size()) + shift > 16) {
    result.problem = "longer than the longest time, 1000000 s";
    return result;
  }
  pc::Time time = 0;
  for (const char c : digits) time = time * 10 + (c - '0');
  for (; shift > 0; --shift) time *= 10;
  if (time > kLongestTime) {
    result.problem = "longer than the longest time, 1000000 s";
    return result;
  }
  result.time = time;
  return result;
}

std::optional<pc::Time> ParseSeconds(std::string_view text) { return ParseSecondsWithReason(text).time; }

std::string FormatSeconds(pc::Time time) {
  std::string text = std::to_string(time / pc::kSecond);
  pc::Time fraction = time % pc::kSecond;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 9 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

}  // namespace host
