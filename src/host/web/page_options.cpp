// The page's URL parameters read as the intro's options of the same names.
#include "host/web/page_options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/run/machine_options.h"

namespace host {
namespace {

// Window options and every one of the machine's; the outputs, the trace and
// the drive have no place in a browser tab.
const std::vector<std::string_view>& PageOptions() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list = {"aspect", "mute", "keys", "dpmi"};
    pc::Config unused;
    for (const OptionRow& row : MachineOptions(unused)) list.push_back(row.name.substr(2));
    list.push_back("until");
    return list;
  }();
  return names;
}

std::string PageOptionList() {
  std::string list;
  for (const std::string_view name : PageOptions()) list += (list.empty() ? "" : ", ") + std::string(name);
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
    if (std::find(PageOptions().begin(), PageOptions().end(), name) == PageOptions().end()) {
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
