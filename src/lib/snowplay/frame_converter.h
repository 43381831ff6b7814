// The card's bytes as the caller's frames: unsigned 8-bit at the card's rate
// and channels in, 16-bit or float at the caller's rate and channels out
// (libsamplerate between two rates; the very values when the rates agree).
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SRC_STATE_tag;

namespace snowplay {

class FrameConverter {
 public:
  // Reads the card's next bytes into the span (whole frames); 0 at the end.
  using CardReader = std::function<size_t(std::span<uint8_t>)>;

  FrameConverter();
  ~FrameConverter();
  // A fresh conversion (whatever the last one held is dropped). `format` is
  // SNOWPLAY_SAMPLE_S16 or SNOWPLAY_SAMPLE_FLOAT, `resampler` a SNOWPLAY_RESAMPLE_*.
  bool Start(int cardRate, int cardChannels, int rate, int channels, int format, int resampler,
             std::string* problem = nullptr);
  int rate() const { return rate_; }
  int channels() const { return channels_; }
  int format() const { return format_; }
  // Up to `frames` frames into `out`; fewer only at the card's end. Empty, with
  // the reason, when the resampler fails.
  std::optional<size_t> Render(void* out, size_t frames, const CardReader& read, std::string* problem);

 private:
  void Convert(const uint8_t* card, size_t frames, float* to) const;
  void Store(const float* from, size_t frames, void* out, size_t at) const;
  size_t RenderDirect(void* out, size_t frames, const CardReader& read);

  struct Deleter {
    void operator()(SRC_STATE_tag* state) const;
  };
  int cardRate_ = 0, cardChannels_ = 0, rate_ = 0, channels_ = 0, format_ = 0;
  std::unique_ptr<SRC_STATE_tag, Deleter> resampler_;   // none when the rates agree
  std::vector<uint8_t> card_;
  std::vector<float> input_;                            // converted, not yet resampled, from inputStart_
  size_t inputStart_ = 0;
  std::vector<float> resampled_;                        // before it becomes 16-bit
  bool cardEnded_ = false;
  bool drained_ = false;
};

}  // namespace snowplay
