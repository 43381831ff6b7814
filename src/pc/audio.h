// The sound of the virtual PC: every sound device renders into one stereo
// stream at a fixed rate, on the virtual clock.
#pragma once
#include <cstdint>
#include <functional>

#include "pc/clock.h"

namespace pc {

constexpr int kAudioRate = 45454;   // frames per second of the machine's stream

// A sound device adds its output for `frames` frames starting at the frame
// number `first` (frame n plays at virtual time n * kSecond / kAudioRate) into
// `mix`, interleaved left/right, full scale +-32767. When no one listens
// (Host::WantsSound) `mix` is null: the device does what it must as those
// frames pass (a card fetches its data) and makes no sound.
using SoundSource = std::function<void(int32_t* mix, int frames, int64_t first)>;
int AddSoundSource(SoundSource source);
void RemoveSoundSource(int id);

// Renders every source up to the present and hands the frames to the host.
// Called at interrupt points; devices call it before they change what they play.
void RenderSoundToNow();

}  // namespace pc
