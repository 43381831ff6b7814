// What a module holds and how long its song lasts, read on a machine of its
// own before it plays: the loader's view of the header, the instruments, the
// order list and the unpacked patterns, and the song stepped once through with
// the intro's own sequencer (as s3m-info --ticks steps it).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "apps/module_render.h"
#include "player/player.h"

namespace apps {

struct ModuleSummary {
  bool loaded = false;
  player::PlayerError error = player::kNoError;   // the loader's code when it refused
  std::string message;                             // and the intro's message for it
  player::ModuleInfoRecord info;
  std::vector<player::InstrumentView> instruments; // 1..InstrumentCount, at [number - 1]
  std::vector<uint8_t> orders;                     // the order list in use
  // Every pattern's cells, [pattern][row * ChannelCount + channel] (empty for
  // a pattern the file does not hold).
  std::vector<std::vector<player::PatternCell>> patterns;
  double seconds = 0;                              // the song played once (as RenderRequest::loops 0 plays it)
  bool endless = false;                            // the pass reached kMaxRenderSeconds and was cut there
};

// Boots a machine of its own (the render's is booted afresh after it), as the
// render boots it (RenderMachine), and steps at the request's rate.
ModuleSummary SummariseModule(const RenderRequest& request);

}  // namespace apps
