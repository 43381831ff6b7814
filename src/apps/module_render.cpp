// The render: a program on the virtual PC that loads the module, starts
// playback as the intro does, and waits while the sound interrupt plays. A
// handler chained in front of the player's sound interrupt takes each block
// the card has just finished before the player refills it, so what is handed
// over is exactly what the card read from the ring.
#include "apps/module_render.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <vector>

#include "blaster/irq.h"
#include "blaster/output.h"
#include "blaster/sound_setup.h"
#include "ems/ems.h"
#include "host/core/quit_signals.h"
#include "intro/fatal_error.h"
#include "pc/cpu.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "player/control.h"
#include "player/errors.h"
#include "player/loader.h"
#include "player/output_buffers.h"
#include "player/output_ring.h"
#include "player/playback.h"
#include "player/render.h"
#include "player/sound_device.h"
#include "player/ring_geometry.h"
#include "player/sequencer.h"
#include "player/song_end.h"
#include "rt/runtime.h"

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
  const RenderRequest* request = nullptr;
  const std::function<void(std::span<const uint8_t>)>* played = nullptr;
  pc::FarPtr playerHandler{};                // the player's sound interrupt, chained to
  uint64_t framesWanted = 0;                 // 0: until the song ends
  uint64_t framesPlayed = 0;
  int bytesPerFrame = 1;
  std::vector<bool> silentAfterEnd;          // per ring block: filled after the song had stopped
  int restarts = 0;                          // times the song went back to its start
  uint64_t passStartFrame = 0;               // frames handed over when the present pass began
  uint16_t lastOrder = 0;                    // OrderPosition at the previous interrupt
  uint8_t lastRow = 0;                       // Row at the previous interrupt
  bool done = false;
};
Capture capture;

void HandOver(const uint8_t* bytes, uint64_t count) {
  if (capture.framesWanted != 0) {
    const uint64_t left = (capture.framesWanted - capture.framesPlayed) * uint64_t(capture.bytesPerFrame);
    count = std::min(count, left);
  }
  (*capture.played)(std::span<const uint8_t>(bytes, size_t(count)));
  capture.framesPlayed += count / uint64_t(capture.bytesPerFrame);
  if (capture.framesWanted != 0 && capture.framesPlayed >= capture.framesWanted) capture.done = true;
}

// Runs on the card's interrupt in front of the player's handler.
void CaptureInterrupt(pc::Regs& r) {
  const uint8_t finished = uint8_t((player::PlayIndex + 1) & (player::BlockCount - 1));
  const uint32_t scale = player::HalfRateMixing ? 2 : 1;
  if (!capture.done) {
    if (capture.silentAfterEnd[finished] && capture.framesWanted == 0) {
      capture.done = true;
    } else {
      HandOver(pc::Ptr(player::DmaBuffer) + player::BlockOffsets[finished] * scale, player::BlockBytes * scale);
    }
  }
  const bool stoppedBefore = player::SongOver;
  pc::CallInterruptHandler(capture.playerHandler, r);
  capture.silentAfterEnd[finished] = stoppedBefore;
  // The song went round from its last order position (a song of one order
  // goes back to an earlier row of it): after the repetitions asked for, the
  // song ends where it ends next.
  const bool wentBack = player::OrderPosition < capture.lastOrder ||
                        (player::OrderPosition == capture.lastOrder && player::Row < capture.lastRow &&
                         !player::PatternLoopActive);
  if (capture.lastOrder == player::LastOrder && wentBack && player::LoopSong) {
    if (++capture.restarts >= capture.request->loops) player::LoopSong = false;
    capture.passStartFrame = capture.framesPlayed;
  }
  capture.lastOrder = player::OrderPosition;
  capture.lastRow = player::Row;
}

}  // namespace

RenderResult RenderModule(const RenderRequest& request, const std::function<void(const RenderFormat&)>& started,
                          const std::function<void(std::span<const uint8_t>)>& played) {
  RenderResult result;
  const std::filesystem::path path = std::filesystem::absolute(request.module);
  pc::Config config;
  config.pacing = pc::Pacing::Headless;
  config.drive = path.parent_path();
  config.ems = request.ems;
  config.emsPages = request.emsPages;
  config.soundCard = request.card;
  QuietHost host;
  pc::Boot(config, &host);
  capture = Capture{};
  capture.request = &request;
  capture.played = &played;

  rt::RunProgram([&] {
    ems::EmsStart();
    blaster::StartSoundBlaster();
    player::InitPlayer();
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
      result.error = player::DeviceReady ? player::PlaybackError : player::kNoError;
      result.message = player::DeviceReady ? intro::FatalErrorMessage(player::PlaybackError) : " SoundBlaster not found ";
      return;
    }
    player::SetMixRate(rate, stereo);
    player::SetSongEndRule(0);
    player::LoopSong = request.loops > 0;
    // The ring's first fill runs inside StartPlayback; its blocks are music.
    capture.silentAfterEnd.assign(player::kMaxBlockCount, false);
    if (!player::StartPlayback(stereo, sixteenBit, request.halfRate)) {
      result.error = player::PlaybackError;
      result.message = intro::FatalErrorMessage(player::PlaybackError);
      return;
    }
    result.format = RenderFormat{player::OutputRate, stereo ? 2 : 1};
    capture.bytesPerFrame = result.format.channels;
    const double seconds = request.seconds.value_or(request.passLimitSeconds);
    capture.framesWanted = uint64_t(std::floor(seconds * result.format.rate));
    // Without a time, the limit holds for each pass of the song, so that the
    // repetitions asked for play in full however many there are.
    const uint64_t passCap = capture.framesWanted;
    if (!request.seconds) capture.framesWanted = 0;
    started(result.format);
    const uint8_t vector = blaster::IrqVectorTable[blaster::SoundSetup.Irq & 0x0F];
    capture.playerHandler = pc::GetVector(vector);
    pc::SetVector(vector, pc::RegisterNative("render capture", CaptureInterrupt));
    result.outcome = RenderOutcome::Rendered;
    while (!capture.done) {
      pc::Poll();
      if (!request.seconds && capture.framesPlayed - capture.passStartFrame >= passCap) {
        result.outcome = RenderOutcome::EndlessSong;
        break;
      }
    }
    pc::SetVector(vector, capture.playerHandler);
    blaster::StopDsp();
  });
  result.frames = capture.framesPlayed;
  if (host.quitSignal != 0) {
    result.outcome = RenderOutcome::Interrupted;
    result.signal = host.quitSignal;
  }
  return result;
}

}  // namespace apps
