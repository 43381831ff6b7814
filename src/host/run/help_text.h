// The help text's rows of options, in the layout the programs share.
#pragma once
#include <string>
#include <string_view>

namespace host {

// "  --name VALUE" and the option's help from `column` on; the help's lines
// after the first ('\n' apart) stand under the first.
void AppendHelpRow(std::string& out, std::string_view name, std::string_view valueName, std::string_view help,
                   size_t column);

}  // namespace host
