/*
 * Appends one option to the help text: its name and value padded to a column, then the help, split
 * at its line breaks with the later lines indented to that column.
 */
#include "host/run/help_text.h"

#include <algorithm>

namespace host {

void AppendHelpRow(std::string& out, std::string_view name, std::string_view valueName, std::string_view help,
                   size_t column) {
  std::string left = "  ";
  left += name;
  if (!valueName.empty()) {
    left += ' ';
    left += valueName;
  }
  // A name too long for the column keeps two spaces after it and pushes only the first help line
  // to the right.
  left.resize(std::max(left.size() + 2, column), ' ');
  out += left;
  for (size_t line = 0;; ++line) {
    const size_t end = help.find('\n');
    if (line > 0) out += std::string(column, ' ');
    out += help.substr(0, end);
    out += '\n';
    if (end == std::string_view::npos) break;
    help.remove_prefix(end + 1);
  }
}

}  // namespace host
