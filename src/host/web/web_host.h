// The machine's side of the page: the common host, plus frames, sound and
// keys through the page, and the slices of time the page's animation frames
// grant (slice_clock.h). When a slice is used up the machine hands the page
// its thread (an asynchronous wait, which Asyncify unwinds the program's
// stack for) and takes it back at the next frame.
#pragma once
#include <cstdint>
#include <vector>

#include "host/run/machine_host.h"

namespace host {

class WebHost : public MachineHost {
 public:
  explicit WebHost(const Options& options);

  void PollInput() override;
  void Idle(pc::Time until) override;
  bool IdleEndsOnInput() const override { return true; }

  // From the page, between slices.
  void QueueKeys(const std::vector<uint8_t>& codes);
  // The sound made since the page last took it, interleaved stereo at kAudioRate.
  std::vector<int16_t>& Sound() { return sound_; }
  // Slices the machine could not finish in time, as it had more to compute
  // than the slice was long.
  long long OverrunSlices() const { return overrunSlices_; }

 protected:
  bool PersonAtKeyboard() const override { return true; }
  bool Watched() const override { return true; }
  void PlaySound(const int16_t* interleaved, int frames) override;

 private:
  void Yield();

  bool mute_;                     // ?mute: the sound is not kept for the page
  std::vector<uint8_t> keys_;     // scan codes typed on the page, not yet delivered
  std::vector<int16_t> sound_;    // the slice's sound, not yet taken by the page
  long long overrunSlices_ = 0;   // slices used up while computing
};

// The one host of the page's machine while it runs, else none.
WebHost* CurrentWebHost();
void SetCurrentWebHost(WebHost* host);

}  // namespace host
