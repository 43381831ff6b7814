// The summary's program: load, copy out what the views show, step the song
// once to its end, free. Stepping leaves the sequencer and the channels as the
// song's end left them, which is why the render boots a machine of its own.
#include "apps/module_summary.h"

#include <filesystem>

#include "intro/fatal_error.h"
#include "pc/machine.h"
#include "rt/runtime.h"
#include "s3m/s3m_layout.h"
#include "sound/start_sound.h"

namespace apps {
namespace {

// The loader's messages are not wanted; the summary says what went wrong.
class SilentHost : public pc::Host {
 public:
  pc::KeySupply KeyWanted() override { return pc::KeySupply::Never; }
  void MachineMessage(std::string_view) override {}
  bool WantsPictures() const override { return false; }
  bool WantsSound() const override { return false; }
};

void CopyViews(ModuleSummary& summary) {
  summary.info = player::LoadedModule();
  const player::ModuleInfoRecord& info = summary.info;
  for (int number = 1; number <= info.InstrumentCount; ++number) summary.instruments.push_back(player::Instrument(number));
  for (int position = 0; position < info.OrderCount; ++position) summary.orders.push_back(player::OrderEntry(position));
  summary.patterns.resize(info.PatternCount);
  for (int pattern = 0; pattern < info.PatternCount; ++pattern) {
    if (!player::PatternPlace(pattern).present) continue;
    std::vector<player::PatternCell>& cells = summary.patterns[size_t(pattern)];
    cells.reserve(size_t(s3m::kRowsPerPattern) * info.ChannelCount);
    for (int row = 0; row < s3m::kRowsPerPattern; ++row) {
      for (int channel = 0; channel < info.ChannelCount; ++channel) {
        cells.push_back(player::PatternCellAt(pattern, row, channel));
      }
    }
  }
}

// One pass, as the render with no repetitions plays it.
void StepTheSong(ModuleSummary& summary, uint16_t mixRate) {
  player::LoopSong = false;
  player::StartStepping(mixRate);
  player::SetPassLimit(1);
  const uint64_t cap = uint64_t(kMaxRenderSeconds * mixRate);
  uint64_t frames = 0;
  while (frames < cap) {
    const uint32_t tick = player::StepTick();
    if (tick == 0) break;
    frames += tick;
  }
  summary.endless = frames >= cap;
  summary.seconds = double(frames) / mixRate;
}

}  // namespace

ModuleSummary SummariseModule(const RenderRequest& request) {
  ModuleSummary summary;
  const std::filesystem::path path = std::filesystem::absolute(request.module);
  SilentHost host;
  pc::Boot(RenderMachine(request), &host);
  rt::RunProgram([&] {
    sound::StartSoundUnits();
    summary.loaded = player::LoadModule(path.filename().string());
    if (!summary.loaded) {
      summary.error = player::LoadError;
      summary.message = intro::FatalErrorMessage(player::LoadError);
      return;
    }
    CopyViews(summary);
    StepTheSong(summary, request.halfRate ? uint16_t(request.rate / 2) : request.rate);
    player::FreeModule();
  });
  return summary;
}

}  // namespace apps
