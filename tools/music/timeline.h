// When the song's order position changes, walking the rows as the player
// does: speed and tempo, pattern break, position jump, pattern loop and delay.
#pragma once
#include <functional>
#include <vector>

#include "module.h"

namespace music {

// The player's mixing rate for a 45454 Hz request.
constexpr double kMixRate = 45454.0;

struct OrderChange {
  int order;       // the value the order position takes
  double seconds;  // music time at which it takes it (the start of the row that moves it)
};

struct Timeline {
  std::vector<OrderChange> changes;  // in time order, starting with order 0 at 0 s
  double loopSeconds = 0;            // when the song wraps to order 0 again
};

// Frames of one tick at a tempo, as the player computes them.
int FramesPerTick(int tempo, double mixRate = kMixRate);

// One row as the walk plays it.
struct RowVisit {
  int order;          // order position the row is played at
  int row;
  int speed;          // ticks of the row
  int tempo;          // the slowest tempo of its ticks (a tempo command changes its later ticks)
  int framesPerTick;  // frames of its longest tick
  double startFrame;  // music time of its start, in frames
};

// Calls `visit` for every row from order 0 until the song wraps back to order
// 0 (true) or an hour of music has passed (false).
bool WalkRows(const Module& module, const std::function<void(const RowVisit&)>& visit, double mixRate = kMixRate);

// Follows the song from order 0 until it wraps back to order 0 (or gives up
// after an hour of music, for a song that never wraps).
Timeline WalkTimeline(const Module& module, double mixRate = kMixRate);

// The first time the order position takes the value `order`; negative when it never does.
double FirstReached(const Timeline& timeline, int order);

}  // namespace music
