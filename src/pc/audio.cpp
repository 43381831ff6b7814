// The machine's sound stream: every source mixed, on the virtual clock.
#include "pc/audio.h"

#include <algorithm>
#include <map>
#include <vector>

#include "pc/internal/device.h"
#include "pc/machine.h"

namespace pc {
namespace {

// Rendering waits for this many frames (about 5.6 ms) unless a device asks.
constexpr int64_t kRenderChunk = 256;
constexpr int kMaxBlock = 4096;          // frames mixed in one pass

std::map<int, SoundSource> sources;      // by id, mixed in the order they were added
int nextSourceId = 1;
int64_t renderedFrames = 0;              // frames handed to the host so far
Time nextChunkDue = 0;                   // when kRenderChunk more frames will be due
std::vector<int32_t> mix;                // one block, interleaved
std::vector<int16_t> out;                // the same, clamped

int64_t FramesDue() {
  return int64_t(Wide(Now()) * kAudioRate / kSecond);
}

}  // namespace

void ResetAudio() {
  sources.clear();
  nextSourceId = 1;
  renderedFrames = 0;
  nextChunkDue = 0;
}

int AddSoundSource(SoundSource source) {
  RenderSoundToNow();
  int id = nextSourceId++;
  sources.emplace(id, std::move(source));
  return id;
}

void RemoveSoundSource(int id) {
  RenderSoundToNow();
  sources.erase(id);
}

bool SoundHeard() {
  const Host* host = CurrentHost();
  return host == nullptr || host->WantsSound();
}

void RenderSoundToNow() {
  int64_t due = FramesDue();
  Host* host = CurrentHost();
  if (!SoundHeard()) {
    // The sources still pass those frames, in the same pieces.
    while (renderedFrames < due) {
      const int frames = int(std::min<int64_t>(due - renderedFrames, kMaxBlock));
      for (auto& [id, source] : sources) source(nullptr, frames, renderedFrames);
      renderedFrames += frames;
    }
  }
  while (renderedFrames < due) {
    int frames = int(std::min<int64_t>(due - renderedFrames, kMaxBlock));
    mix.assign(size_t(frames) * 2, 0);
    for (auto& [id, source] : sources) source(mix.data(), frames, renderedFrames);
    out.resize(mix.size());
    std::transform(mix.begin(), mix.end(), out.begin(),
                   [](int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); });
    renderedFrames += frames;
    if (host != nullptr) host->SoundReady(out.data(), frames);
  }
  nextChunkDue = PeriodicTime(0, uint64_t(renderedFrames + kRenderChunk), kSecond, kAudioRate);
}

void RenderSoundIfDue() {
  if (Now() >= nextChunkDue) RenderSoundToNow();
}

}  // namespace pc
