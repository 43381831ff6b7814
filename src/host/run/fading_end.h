// The machine's sound on its way to the outputs (the exports, a sound
// device), held back by the length of a short fade, so that when the host
// ends the program while the sound is not silent (a closed window, a signal,
// --until) the sound fades out over the fade's length up to that moment
// instead of stopping with a click. Without an end the sound passes
// unchanged, only later by the fade's length.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pc/audio.h"
#include "pc/clock.h"

namespace host {

// About 10 ms of the machine's stream: too short to hear as a fade, long
// enough not to click.
constexpr int kEndFadeFrames = pc::kAudioRate / 100;

// The frame of the machine's stream that plays at virtual time `at`.
int64_t SoundFrameAt(pc::Time at);

class FadingEnd {
 public:
  // `sink` gets interleaved stereo frames, in order, without gaps.
  using Sink = std::function<void(const int16_t* interleaved, int frames)>;
  explicit FadingEnd(Sink sink, int fadeFrames = kEndFadeFrames);

  void Push(const int16_t* interleaved, int frames);
  // The sound ends at frame `frame`: the fade's frames before it fade out,
  // the frames from it on are silence. The earliest end counts; one whose
  // fade would begin in frames already handed on begins with the next.
  void EndAt(int64_t frame);
  // Hands on what is held back (when the run is over).
  void Flush();

 private:
  void HandOn(size_t frames);

  Sink sink_;
  const int fadeFrames_;
  std::vector<int16_t> held_;     // the newest frames, interleaved, not yet handed on
  std::vector<int16_t> out_;      // the frames being handed on, faded
  int64_t handedOn_ = 0;          // frames handed on so far
  std::optional<int64_t> end_;    // the first silent frame, once the end is known
};

}  // namespace host
