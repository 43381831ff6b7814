// The window's output volume: 3 dB steps and mute.
#include "host/view/volume_control.h"

#include <algorithm>
#include <cmath>

namespace host {

// Keeps the level and the mute flag apart, so that unmuting brings the old level back, and derives
// the gain from both.
void VolumeControl::Lower() { decibels_ = std::max(decibels_ - kStepDb, kLowestDb); }

void VolumeControl::Raise() {
  if (muted_) {
    muted_ = false;
    return;
  }
  decibels_ = std::min(decibels_ + kStepDb, 0);
}

void VolumeControl::ToggleMute() { muted_ = !muted_; }

// Decibels of amplitude, hence the 20: -6 dB gives about 0.5.
float VolumeControl::Gain() const { return muted_ ? 0.0f : std::pow(10.0f, float(decibels_) / 20.0f); }

std::string VolumeControl::Describe() const {
  if (muted_) return "volume muted";
  return "volume " + std::to_string(decibels_) + " dB";
}

}  // namespace host
