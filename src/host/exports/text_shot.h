// The text screen as a text file: 25 lines of the 80 characters of each row
// in UTF-8, then 25 lines of their 80 attributes as two hex digits each.
#pragma once
#include <string>

#include "pc/vga_card.h"

namespace host {

std::string FormatTextShot(const pc::VgaFrame& frame);

}  // namespace host
