// The page's options: its URL parameters (?aspect=square&mute&keys=1) read
// as the command line's options of the same names, by the same parser, so
// the values and their messages are the command line's. Only the options
// that make sense in a tab are taken.
#pragma once
#include <string_view>

#include "host/run/options.h"

namespace host {

// `query` is the URL's search part without "?", its values already decoded
// and each parameter on a line of its own as NAME or NAME=VALUE. A refusal
// comes as an exit code 2 with a message for the page.
ParsedCommandLine ParsePageOptions(std::string_view query);

}  // namespace host
