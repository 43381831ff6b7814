// The video's sound at the container's rate, through libsamplerate.
#include "host/exports/sound_resampler.h"

#include <samplerate.h>

#include <algorithm>

namespace host {

void SoundResampler::StateDeleter::operator()(SRC_STATE_tag* state) const { src_delete(state); }

SoundResampler::SoundResampler(int inputRate, int outputRate, int channels)
    : inputRate_(inputRate), outputRate_(outputRate), channels_(channels) {
  int error = 0;
  // Medium quality: far below what the machine's 8-bit mixing can show, at a
  // small part of the cost of the best.
  state_.reset(src_new(SRC_SINC_MEDIUM_QUALITY, channels, &error));
}

SoundResampler::~SoundResampler() = default;

void SoundResampler::Convert(const int16_t* interleaved, int64_t frames, std::vector<int16_t>& out) {
  Run(interleaved, frames, false, out);
}

void SoundResampler::Finish(std::vector<int16_t>& out) {
  const size_t before = out.size();
  Run(nullptr, 0, true, out);
  // The converter's own end may differ from the exact length by a frame or two.
  const int64_t wanted = (inputFrames_ * outputRate_ + inputRate_ / 2) / inputRate_;
  const size_t channels = size_t(channels_);
  if (outputFrames_ > wanted) {
    const size_t drop = std::min(size_t(outputFrames_ - wanted) * channels, out.size() - before);
    out.resize(out.size() - drop);
    outputFrames_ -= int64_t(drop / channels);
  }
  if (outputFrames_ < wanted) out.resize(out.size() + size_t(wanted - outputFrames_) * channels, 0);
  outputFrames_ = std::max(outputFrames_, wanted);
}

void SoundResampler::Run(const int16_t* interleaved, int64_t frames, bool last, std::vector<int16_t>& out) {
  if (!state_) return;
  const double ratio = double(outputRate_) / inputRate_;
  input_.resize(size_t(frames) * size_t(channels_));
  if (frames > 0) src_short_to_float_array(interleaved, input_.data(), int(input_.size()));
  inputFrames_ += frames;
  SRC_DATA data{};
  data.data_in = input_.data();
  data.input_frames = long(frames);
  data.src_ratio = ratio;
  data.end_of_input = last ? 1 : 0;
  // Room for the whole output, and again until the converter has given all.
  output_.resize((size_t(double(frames) * ratio) + 256) * size_t(channels_));
  for (;;) {
    data.data_out = output_.data();
    data.output_frames = long(output_.size()) / channels_;
    if (src_process(state_.get(), &data) != 0) return;
    const size_t made = size_t(data.output_frames_gen) * size_t(channels_);
    const size_t at = out.size();
    out.resize(at + made);
    src_float_to_short_array(output_.data(), out.data() + at, int(made));
    outputFrames_ += data.output_frames_gen;
    data.data_in += data.input_frames_used * channels_;
    data.input_frames -= data.input_frames_used;
    if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) return;
  }
}

}  // namespace host
