// The window's output volume: whole 3 dB steps below full, and mute. It
// scales only what the sound device plays; the exports keep the machine's
// own sound.
#pragma once
#include <string>

namespace host {

class VolumeControl {
 public:
  static constexpr int kStepDb = 3;
  static constexpr int kLowestDb = -60;   // far below hearing over the show's own level

  // One step down, to kLowestDb at most. Muted stays muted.
  void Lower();
  // One step up, to 0 dB at most; a muted volume comes back at its level instead.
  void Raise();
  void ToggleMute();

  int Decibels() const { return decibels_; }
  bool Muted() const { return muted_; }
  // What the samples are multiplied by: 0 when muted.
  float Gain() const;
  // For the window title: "volume -6 dB", "volume muted".
  std::string Describe() const;

 private:
  int decibels_ = 0;    // 0, -3, .. kLowestDb
  bool muted_ = false;
};

}  // namespace host
