// The render: a program on the virtual PC that loads the module, starts
// playback as the intro does, and waits while the sound interrupt plays. The
// player's block tap hands over each block the card has just finished before
// the player refills it, so what is handed over is exactly what the card read
// from the ring; the player's pass counter ends a song that goes back by
// itself.
#include "apps/module_render.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <vector>

#include "host/run/quit_signals.h"
#include "intro/fatal_error.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "sound/start_sound.h"

namespace apps {
namespace {

// The loader's messages are not wanted; the result says what went wrong.
// Nor are the machine's pictures and sound: the render reads the ring's
// bytes as the card takes them. Ctrl+C and SIGTERM end the render through
// the program's exit chain.
class QuietHost : public pc::Host {
 public:
  pc::KeySupply KeyWanted() override { return pc::KeySupply::Never; }
  bool WantsPictures() const override { return false; }
  bool WantsSound() const override { return false; }
  // Only signals are looked for: 10 ms of music pass in microseconds.
  pc::Time PollInterval() const override { return 10 * pc::kMillisecond; }
  void PollInput() override {
    if (const int signal = host::QuitSignals::Take(); signal != 0 && quitSignal == 0) {
      quitSignal = signal;
      pc::RequestQuit(128 + signal);
    }
  }
  int quitSignal = 0;   // the signal that ended the render, 0 while none did
};

struct Capture {
  const std::function<void(std::span<const uint8_t>)>* played = nullptr;
  uint64_t framesWanted = 0;                 // 0: until the song ends
  uint64_t framesPlayed = 0;
  int bytesPerFrame = 1;
  bool done = false;
};
Capture capture;

void HandOver(std::span<const uint8_t> bytes) {
  uint64_t count = bytes.size();
  if (capture.framesWanted != 0) {
    const uint64_t left = (capture.framesWanted - capture.framesPlayed) * uint64_t(capture.bytesPerFrame);
    count = std::min(count, left);
  }
  (*capture.played)(bytes.first(size_t(count)));
  capture.framesPlayed += count / uint64_t(capture.bytesPerFrame);
  if (capture.framesWanted != 0 && capture.framesPlayed >= capture.framesWanted) capture.done = true;
}

// Each block the card has finished, from the sound interrupt. Without a time
// asked for, the first block of silence after the song's end ends the render.
void TakeBlock(const player::PlayedBlock& block) {
  if (capture.done) return;
  if (block.afterSongEnd && capture.framesWanted == 0) {
    capture.done = true;
    return;
  }
  HandOver(block.bytes);
}

}  // namespace

RenderResult RenderModule(const RenderRequest& request, const std::function<void(const RenderFormat&)>& started,
                          const std::function<void(std::span<const uint8_t>)>& played) {
  return RenderModule(request, RenderDriver{started, played, {}});
}

pc::Config RenderMachine(const RenderRequest& request) {
  pc::Config config = request.machine;
  config.pacing = pc::Pacing::Headless;
  config.drive = std::filesystem::absolute(request.module).parent_path();
  return config;
}

RenderResult RenderModule(const RenderRequest& request, const RenderDriver& driver) {
  RenderResult result;
  const std::filesystem::path path = std::filesystem::absolute(request.module);
  const pc::Config config = RenderMachine(request);
  QuietHost host;
  pc::Boot(config, &host);
  capture = Capture{};
  capture.played = &driver.played;

  rt::RunProgram([&] {
    sound::StartSoundUnits();
    if (!player::LoadModule(path.filename().string())) {
      result.error = player::LoadError;
      result.message = intro::FatalErrorMessage(player::LoadError);
      return;
    }
    bool stereo = request.stereo, sixteenBit = false;
    uint16_t rate = request.rate;
    // A module that fills DOS memory leaves no room for the output: that is
    // the intro's memory message, not a missing card.
    if (!player::AllocateOutputBuffers()) {
      result.error = player::PlaybackError;
      result.message = intro::FatalErrorMessage(player::PlaybackError);
      return;
    }
    if (!player::SelectSoundDevice(2)) {
      const bool ready = player::SoundDeviceReady();
      result.error = ready ? player::PlaybackError : player::kNoError;
      result.message = ready ? intro::FatalErrorMessage(player::PlaybackError) : " SoundBlaster not found ";
      return;
    }
    player::SetMixRate(rate, stereo);
    player::SetSongEndRule(0);
    // A song that ends by itself is played again as many times as asked; one
    // that goes back by itself ends where it comes back to a row it has played
    // (after as many more passes as asked); a count below 0 plays it for ever.
    player::LoopSong = request.loops != 0;
    player::SetPassLimit(request.loops < 0 ? 0 : uint32_t(request.loops) + 1);
    if (!player::StartPlayback(stereo, sixteenBit, request.halfRate)) {
      result.error = player::PlaybackError;
      result.message = intro::FatalErrorMessage(player::PlaybackError);
      return;
    }
    result.format = RenderFormat{player::PlaybackRate(), stereo ? 2 : 1};
    capture.bytesPerFrame = result.format.channels;
    const double seconds = request.seconds.value_or(request.passLimitSeconds);
    capture.framesWanted = uint64_t(std::floor(seconds * result.format.rate));
    // Without a time, the limit holds for each pass of the song, so that the
    // repetitions asked for play in full however many there are.
    const uint64_t passCap = capture.framesWanted;
    if (!request.seconds) capture.framesWanted = 0;
    driver.started(result.format);
    player::SetBlockTap(TakeBlock);
    result.outcome = RenderOutcome::Rendered;
    uint32_t passes = 0;
    uint64_t passStartFrame = 0;
    while (!capture.done) {
      pc::Poll();
      if (player::SongPasses() != passes) {
        passes = player::SongPasses();
        passStartFrame = capture.framesPlayed;
      }
      if (!request.seconds && capture.framesPlayed - passStartFrame >= passCap) {
        result.outcome = RenderOutcome::EndlessSong;
        break;
      }
      if (driver.between && !driver.between()) break;
    }
    player::SetBlockTap({});
    player::StopPlayback();
  });
  result.frames = capture.framesPlayed;
  if (host.quitSignal != 0) {
    result.outcome = RenderOutcome::Interrupted;
    result.signal = host.quitSignal;
  }
  return result;
}

}  // namespace apps
