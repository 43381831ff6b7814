// Lines redrawn in place on a terminal: each drawing goes back over the last
// one, so the view stays where it began.
#pragma once
#include <string>
#include <vector>

namespace s3m_play {

class InPlace {
 public:
  // The text that replaces what was drawn last with `lines`.
  std::string Draw(const std::vector<std::string>& lines);
  // The text that takes the last drawing away, leaving the cursor where it began.
  std::string Erase();

 private:
  int drawn_ = 0;   // lines drawn last, each ended by a line end
};

}  // namespace s3m_play
