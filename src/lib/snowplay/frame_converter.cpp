/*
 * Turns the card's unsigned 8-bit samples into interleaved float or 16-bit frames at the rate and
 * channel count the caller asked for. Start must come first: it fixes the formats and creates a
 * resampler only when the rates differ, and Render takes the direct path when there is none. Both
 * paths pull bytes through the reader, map channels in Convert while going to float, and end in
 * the output format. Unused input and the end flags persist between Render calls, so a stream can
 * be pulled in pieces.
 */
#include "lib/snowplay/frame_converter.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

#include "lib/snowplay/include/snowplay.h"

namespace snowplay {
namespace {

// Frames read from the card at a time, and resampled at a time.
constexpr size_t kChunkFrames = 2048;

}  // namespace

void FrameConverter::Deleter::operator()(SRC_STATE_tag* state) const { src_delete(state); }

FrameConverter::FrameConverter() = default;
FrameConverter::~FrameConverter() = default;

bool FrameConverter::Start(int cardRate, int cardChannels, int rate, int channels, int format, int resampler,
                           std::string* problem) {
  cardRate_ = cardRate;
  cardChannels_ = cardChannels;
  rate_ = rate;
  channels_ = channels;
  format_ = format;
  input_.clear();
  inputStart_ = 0;
  cardEnded_ = drained_ = false;
  resampler_.reset();
  if (rate == cardRate) return true;
  // The default is the machine's own sound's converter (pc/card_resampler.cpp).
  const int type = resampler == SNOWPLAY_RESAMPLE_LINEAR        ? SRC_LINEAR
                   : resampler == SNOWPLAY_RESAMPLE_SINC_MEDIUM ? SRC_SINC_MEDIUM_QUALITY
                                                                : SRC_SINC_FASTEST;
  int error = 0;
  // Created for the output's channel count, because Convert has already mapped the channels before
  // the resampler sees a frame.
  resampler_.reset(src_new(type, channels, &error));
  if (!resampler_ && problem != nullptr) *problem = std::string("the resampler cannot start: ") + src_strerror(error);
  return resampler_ != nullptr;
}

void FrameConverter::Convert(const uint8_t* card, size_t frames, float* to) const {
  // Byte 0 becomes -1.0, 128 becomes 0 and 255 becomes 0.9921875.
  constexpr float kScale = 1.0f / 128;
  for (size_t f = 0; f < frames; ++f) {
    if (cardChannels_ == 2) {
      const int left = card[2 * f] - 128, right = card[2 * f + 1] - 128;
      if (channels_ == 2) {
        to[2 * f] = float(left) * kScale;
        to[2 * f + 1] = float(right) * kScale;
      } else {
        // Halving the scale averages the two sides: bytes 255 and 129 give (127 + 1) / 256 = 0.5,
        // and the sum cannot leave the -1 to 1 range.
        to[f] = float(left + right) * (kScale / 2);
      }
    } else {
      const float value = float(card[f] - 128) * kScale;
      for (int c = 0; c < channels_; ++c) to[f * size_t(channels_) + size_t(c)] = value;
    }
  }
}

void FrameConverter::Store(const float* from, size_t frames, void* out, size_t at) const {
  const size_t count = frames * size_t(channels_), start = at * size_t(channels_);
  if (format_ == SNOWPLAY_SAMPLE_FLOAT) {
    std::copy(from, from + count, static_cast<float*>(out) + start);
    return;
  }
  int16_t* to = static_cast<int16_t*>(out) + start;
  for (size_t i = 0; i < count; ++i) {
    // Full scale 1.0 gives 32768, one more than an int16_t holds, and filtering can overshoot
    // further, so the value is clamped before the cast.
    to[i] = int16_t(std::clamp(std::lrint(from[i] * 32768.0f), -32768L, 32767L));
  }
}

size_t FrameConverter::RenderDirect(void* out, size_t frames, const CardReader& read) {
  size_t done = 0;
  std::vector<float>& converted = resampled_;
  while (done < frames) {
    const size_t chunk = std::min(frames - done, kChunkFrames);
    card_.resize(chunk * size_t(cardChannels_));
    const size_t got = read(card_) / size_t(cardChannels_);
    // A short read just leads to another one; a read without a whole frame ends the loop, and the
    // caller gets fewer frames than it asked for.
    if (got == 0) break;
    converted.resize(got * size_t(channels_));
    Convert(card_.data(), got, converted.data());
    Store(converted.data(), got, out, done);
    done += got;
  }
  return done;
}

std::optional<size_t> FrameConverter::Render(void* out, size_t frames, const CardReader& read, std::string* problem) {
  if (!resampler_) return RenderDirect(out, frames, read);
  size_t done = 0;
  const size_t width = size_t(channels_);
  while (done < frames && !drained_) {
    // Refills only once every held frame is consumed, since the refill overwrites input_. After
    // the end has been seen the reader is not called again.
    if (input_.size() == inputStart_ * width && !cardEnded_) {
      input_.clear();
      inputStart_ = 0;
      card_.resize(kChunkFrames * size_t(cardChannels_));
      const size_t got = read(card_) / size_t(cardChannels_);
      if (got == 0) cardEnded_ = true;
      input_.resize(got * width);
      Convert(card_.data(), got, input_.data());
    }
    const size_t wanted = std::min(frames - done, kChunkFrames);
    // Float output is resampled straight into the caller's buffer; 16-bit output goes through
    // resampled_ first and is converted by Store.
    float* target = static_cast<float*>(out) + done * width;
    if (format_ != SNOWPLAY_SAMPLE_FLOAT) {
      resampled_.resize(wanted * width);
      target = resampled_.data();
    }
    SRC_DATA data{};
    data.data_in = input_.data() + inputStart_ * width;
    data.input_frames = long(input_.size() / width - inputStart_);
    data.data_out = target;
    data.output_frames = long(wanted);
    data.end_of_input = cardEnded_ ? 1 : 0;
    // Output rate over input rate: 22050 to 44100 gives 2.0.
    data.src_ratio = double(rate_) / cardRate_;
    if (const int error = src_process(resampler_.get(), &data); error != 0) {
      if (problem != nullptr) *problem = std::string("the resampler failed: ") + src_strerror(error);
      return std::nullopt;
    }
    // The library may take only part of the input when the output fills first; the rest waits for
    // the next pass or the next Render.
    inputStart_ += size_t(data.input_frames_used);
    if (format_ != SNOWPLAY_SAMPLE_FLOAT) Store(resampled_.data(), size_t(data.output_frames_gen), out, done);
    done += size_t(data.output_frames_gen);
    // After the card ends, the resampler still holds a tail, so passes with empty input go on
    // until one yields nothing.
    if (cardEnded_ && data.output_frames_gen == 0) drained_ = true;
  }
  return done;
}

}  // namespace snowplay
