// The show in a window with sound: SDL2 on the main thread (events,
// presenting, the audio device), the virtual PC on a thread of its own that
// makes every call into it.
#pragma once
#include <filesystem>
#include <functional>

#include "host/run/options.h"

namespace host {

// The program's exit code; 2 when there is no display to open a window on.
int RunInWindow(const Options& options, const std::filesystem::path& drive,
                const std::function<void()>& program);

}  // namespace host
