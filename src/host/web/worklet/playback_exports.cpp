// The sound worklet's side of the playback buffer: the page posts the
// machine's sound, the worklet pulls what the audio context asks for.
#include <emscripten.h>

#include <memory>
#include <vector>

#include "host/view/playback_buffer.h"
#include "pc/audio.h"

namespace {

std::unique_ptr<host::PlaybackBuffer> buffer;
std::vector<int16_t> input;    // where the worklet writes what it pushes
std::vector<int16_t> output;   // where the buffer writes what it pulls

}  // namespace

extern "C" {

// A buffer for a context running at `outputRate`.
EMSCRIPTEN_KEEPALIVE void PlaybackStart(int outputRate) {
  buffer = std::make_unique<host::PlaybackBuffer>(pc::kAudioRate, outputRate,
                                                  pc::kAudioRate * host::kPlaybackLatencyMs / 1000);
}

// Room for `frames` interleaved stereo frames to push.
EMSCRIPTEN_KEEPALIVE int16_t* PlaybackInput(int frames) {
  input.resize(size_t(frames) * 2);
  return input.data();
}
EMSCRIPTEN_KEEPALIVE void PlaybackPush(int frames) { buffer->Push(input.data(), frames); }

// `frames` interleaved stereo frames at the context's rate.
EMSCRIPTEN_KEEPALIVE const int16_t* PlaybackPull(int frames) {
  output.resize(size_t(frames) * 2);
  buffer->Pull(output.data(), frames);
  return output.data();
}

EMSCRIPTEN_KEEPALIVE double PlaybackUnderruns() { return double(buffer->Underruns()); }

}  // extern "C"
