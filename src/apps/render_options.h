// The options of a render that every module tool takes alike: the rate asked
// of the card and the song's repeats, as rows of the command-line engine.
#pragma once
#include <string_view>

#include "apps/module_render.h"
#include "host/run/command_line.h"

namespace apps {

// --rate HZ into `request.rate`, under `group`.
host::OptionRow CardRateOption(RenderRequest& request, std::string_view group);
// --loop N into `request.loops`, under `group`, with `help` ("play the song N
// more times before it ends"); the range is added to it.
host::OptionRow LoopOption(RenderRequest& request, std::string_view group, std::string_view help);

}  // namespace apps
