// The card's sound at rates other than the stream's, converted with
// libsamplerate's band-limited sinc converter (its fastest, which already
// keeps the aliasing far below what 8-bit samples can show).
#include <samplerate.h>

#include <memory>

#include "pc/internal/card_parts.h"

namespace pc::card {
namespace {

struct StateDeleter {
  void operator()(SRC_STATE* state) const { src_delete(state); }
};

std::unique_ptr<SRC_STATE, StateDeleter> converter;   // the running conversion, or none
double ratio = 1.0;                                   // output frames per input frame
std::vector<float> input;                             // the piece being converted, as floats
std::vector<float> output;                            // its result

}  // namespace

void StartResampling(double outputPerInput) {
  int error = 0;
  converter.reset(src_new(SRC_SINC_FASTEST, 2, &error));
  ratio = outputPerInput;
}

void StopResampling() { converter.reset(); }

void Resample(std::span<const int16_t> samples, std::vector<int16_t>& out) {
  if (!converter || samples.empty()) return;
  input.resize(samples.size());
  src_short_to_float_array(samples.data(), input.data(), int(samples.size()));
  long frames = long(samples.size() / 2);
  output.resize(size_t(double(frames) * ratio + 64) * 2);
  SRC_DATA data{};
  data.data_in = input.data();
  data.input_frames = frames;
  data.data_out = output.data();
  data.output_frames = long(output.size() / 2);
  data.src_ratio = ratio;
  // Room for the whole output is given, so every input frame is used.
  if (src_process(converter.get(), &data) != 0) return;
  size_t made = size_t(data.output_frames_gen) * 2;
  size_t at = out.size();
  out.resize(at + made);
  src_float_to_short_array(output.data(), out.data() + at, int(made));
}

}  // namespace pc::card
