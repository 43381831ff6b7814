// Back up over the lines drawn last, write each new one over its line, clear
// what is left of the old drawing.
#include "apps/s3m_play/in_place.h"

namespace s3m_play {

namespace {

std::string Up(int lines) { return lines > 0 ? "\r\x1b[" + std::to_string(lines) + "A" : "\r"; }

}  // namespace

std::string InPlace::Draw(const std::vector<std::string>& lines) {
  std::string text = Up(drawn_);
  for (const std::string& line : lines) text += line + "\x1b[K\n";
  drawn_ = int(lines.size());
  return text + "\x1b[J";
}

std::string InPlace::Erase() {
  const std::string text = Up(drawn_) + "\x1b[J";
  drawn_ = 0;
  return text;
}

}  // namespace s3m_play
