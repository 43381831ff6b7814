// Between the machine's sound and a sound device: the machine pushes frames
// at its own rate as it makes them; the device's callback pulls frames at
// the rate the device granted, resampled, from about `latency` behind. The
// rate is nudged by a few parts in a thousand to keep that latency, since the
// two clocks never quite agree. When the machine falls behind, the sound
// fades out instead of clicking (an underrun, counted unless all it cut off
// was silence) and fades back in once the buffer has filled again. Push and Pull may run on two threads.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

// How far behind the machine a sound device plays: enough for the machine's
// bursts (a slice of a browser's frame, a window's stall) without being heard late.
constexpr int kPlaybackLatencyMs = 60;

class PlaybackBuffer {
 public:
  // Rates in frames a second; `latencyFrames` in input frames.
  PlaybackBuffer(int inputRate, int outputRate, int latencyFrames);

  // Interleaved stereo frames at the input rate.
  void Push(const int16_t* interleaved, int frames);
  // Fills `frames` interleaved stereo frames at the output rate.
  void Pull(int16_t* interleaved, int frames);

  uint64_t Underruns() const;
  int Buffered() const;   // input frames waiting

 private:
  float At(size_t frame, int channel) const { return input_[frame * 2 + size_t(channel)]; }
  void Compact();

  mutable std::mutex mutex_;
  const double nominalStep_;       // input frames per output frame
  const int latency_;              // input frames the device should lag behind
  std::vector<float> input_;       // interleaved frames not yet played, one frame of history first
  double position_ = 1.0;          // the next output frame's place in input_, in frames
  bool playing_ = false;           // false while filling up to the latency
  float gain_ = 0.0f;              // fades in and out, 0..1
  float fadeStep_;                 // gain change per output frame (about 5 ms for a full fade)
  double averageFill_;             // smoothed input frames ahead of the position
  float last_[2] = {0, 0};         // the last output, held while fading out
  uint64_t underruns_ = 0;
};

}  // namespace host
