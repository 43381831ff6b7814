// Sound from the machine's rate to another, for a container that wants a
// rate of its own (a video's 48000 Hz): libsamplerate's band-limited sinc
// converter, fed in pieces as the run makes them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

struct SRC_STATE_tag;

namespace host {

class SoundResampler {
 public:
  SoundResampler(int inputRate, int outputRate, int channels);
  ~SoundResampler();
  SoundResampler(const SoundResampler&) = delete;
  SoundResampler& operator=(const SoundResampler&) = delete;

  // Appends what `frames` interleaved frames become to `out` (the converter
  // holds back a few until more come or Finish).
  void Convert(const int16_t* interleaved, int64_t frames, std::vector<int16_t>& out);
  // Appends the rest: then all the output holds exactly the input's length
  // at the output's rate, rounded to the nearest frame.
  void Finish(std::vector<int16_t>& out);

 private:
  void Run(const int16_t* interleaved, int64_t frames, bool last, std::vector<int16_t>& out);

  struct StateDeleter {
    void operator()(SRC_STATE_tag* state) const;
  };
  std::unique_ptr<SRC_STATE_tag, StateDeleter> state_;
  int inputRate_, outputRate_, channels_;
  int64_t inputFrames_ = 0, outputFrames_ = 0;
  std::vector<float> input_, output_;
};

}  // namespace host
