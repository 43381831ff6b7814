// The page's URL parameters read as the intro's options of the same names.
#include "host/web/page_options.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace host {
namespace {

// Window and machine options; the outputs, the trace and the drive have no
// place in a browser tab.
constexpr std::string_view kPageOptions[] = {
    "aspect", "mute", "keys", "dpmi", "no-ems", "ems-pages", "ems-version", "card",
    "card-port", "card-irq", "card-dma", "card-hdma", "blaster", "until",
};

std::string PageOptionList() {
  std::string list;
  for (const std::string_view name : kPageOptions) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

ParsedCommandLine Refuse(std::string message) {
  ParsedCommandLine refused;
  refused.exitCode = kUsageExitCode;
  refused.problem = message;
  refused.message = std::move(message);
  return refused;
}

}  // namespace

ParsedCommandLine ParsePageOptions(std::string_view query) {
  std::vector<std::string> arguments;
  while (!query.empty()) {
    const size_t end = std::min(query.find('\n'), query.size());
    const std::string_view parameter = query.substr(0, end);
    query.remove_prefix(std::min(end + 1, query.size()));
    if (parameter.empty()) continue;
    const std::string_view name = parameter.substr(0, parameter.find('='));
    if (std::find(std::begin(kPageOptions), std::end(kPageOptions), name) == std::end(kPageOptions)) {
      return Refuse("the page has no option '" + std::string(name) + "'; it takes " + PageOptionList());
    }
    // A flag written with a value (?mute=1) is refused by the parser, which says so.
    arguments.push_back("--" + std::string(parameter));
  }
  const std::vector<std::string_view> views(arguments.begin(), arguments.end());
  ParsedCommandLine parsed = ParseCommandLine(views);
  // The page shows the reason alone: no program's name, no line end.
  if (parsed.exitCode) parsed.message = parsed.problem;
  return parsed;
}

}  // namespace host
