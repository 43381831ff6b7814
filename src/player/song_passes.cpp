// The pass counter. The next row's position together with the pattern-loop
// state decides everything the song's walk does from there on, so a song
// that comes back to one it has played repeats itself from that row on.
#include "player/internal/song_passes.h"

#include <unordered_set>

#include "player/internal/sequencer.h"
#include "player/player.h"

namespace player {
namespace {

uint32_t passesCompleted = 0;
uint32_t passLimit = 0;
std::unordered_set<uint32_t> playedThisPass;

// The order position, the row and the pattern-loop state (its count only
// while it counts: SBx sets it afresh when it begins).
uint32_t PositionKey() {
  const uint32_t loop = PatternLoopActive ? (1u | uint32_t(PatternLoopCount) << 1) : 0u;
  return uint32_t(OrderPosition & 0xFF) | uint32_t(Row & 0x3F) << 8 | uint32_t(PatternLoopRow & 0x7F) << 14 |
         loop << 21;
}

}  // namespace

void ResetPasses() {
  passesCompleted = 0;
  playedThisPass.clear();
}

void NoteRowStart() { playedThisPass.insert(PositionKey()); }

void NoteNextPosition() {
  if (SongStopped) {
    ++passesCompleted;
    return;
  }
  if (!playedThisPass.contains(PositionKey())) return;
  ++passesCompleted;
  playedThisPass.clear();
  if (passLimit != 0 && passesCompleted >= passLimit) SongStopped = true;
}

uint32_t SongPasses() { return passesCompleted; }

void SetPassLimit(uint32_t passes) { passLimit = passes; }

}  // namespace player
