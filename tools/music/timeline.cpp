// The row walk: only the commands that move the song or change its pace.
#include "timeline.h"

#include <algorithm>

namespace music {
namespace {

// Plays a module's rows without sound to find out when each one starts. WalkRows carries a Walk
// from row to row: it reads the pace and flow commands of every channel, reports the row to its
// visitor, adds the row's length in frames, then picks the next row, through NextOrder when the
// pattern is left. WalkTimeline is such a visitor and turns order changes into seconds, which
// FirstReached searches.
constexpr uint8_t kSpeed = 'A' - 64, kJump = 'B' - 64, kBreak = 'C' - 64, kSpecial = 'S' - 64,
                  kTempo = 'T' - 64;

struct Walk {
  const Module& module;
  int channels;
  int lastOrder = 0;
  int order = 0;
  int row = 0;
  int speed = 6;
  int tempo = 0;
  int framesPerTick = 0;
  double mixRate = kMixRate;
  bool loopActive = false;
  // Passes still to finish, the current one included; SB2 sets 3, so the section is heard three
  // times.
  int loopCount = 0;
  int loopRow = 0;
  int patternDelay = 0;
  double frames = 0;
};

// Drops trailing skip and end markers, so that passing the last real pattern counts as the wrap.
int LastPlayableOrder(const Module& module) {
  int last = static_cast<int>(module.orders.size()) - 1;
  while (last > 0 && module.orders[static_cast<size_t>(last)] >= kOrderSkip) --last;
  return last;
}

// Moves to the next order position that names a pattern; false when the song wraps.
bool NextOrder(Walk& walk) {
  bool wrapped = false;
  do {
    ++walk.order;
    // A loop start holds only within its pattern; without an SB0 the next one repeats from row 0.
    walk.loopRow = 0;
    if (walk.order > walk.lastOrder) {
      walk.order = 0;
      wrapped = true;
    }
  } while (walk.module.orders[static_cast<size_t>(walk.order)] >= kOrderSkip);
  return !wrapped;
}

}  // namespace

int FramesPerTick(int tempo, double mixRate) {
  // Truncates to whole frames: at 45454 Hz, tempo 125 gives 909 and tempo 139 gives 817.
  return static_cast<int>(mixRate / 50.0 * 125.0 / tempo);
}

bool WalkRows(const Module& module, const std::function<void(const RowVisit&)>& visit, double mixRate) {
  Walk walk{module, ChannelCount(module)};
  walk.lastOrder = LastPlayableOrder(module);
  walk.speed = module.initialSpeed;
  walk.tempo = module.initialTempo;
  walk.framesPerTick = FramesPerTick(walk.tempo, mixRate);
  walk.mixRate = mixRate;
  const double limit = 3600.0 * mixRate;
  while (walk.frames < limit) {
    // A new row: a pattern delay replays the row before it is read again.
    if (walk.patternDelay != 0 && --walk.patternDelay != 0) --walk.row;
    const bool repeatRow = walk.patternDelay != 0;
    const double rowStart = walk.frames;
    const uint8_t patternNumber = module.orders[static_cast<size_t>(walk.order)];
    const int ticksBefore = walk.framesPerTick, tempoBefore = walk.tempo;
    bool jump = false, brk = false, loop = false;
    int jumpOrder = 0, breakRow = 0;
    // A number beyond the stored patterns plays as 64 empty rows.
    if (patternNumber < module.patterns.size()) {
      const auto& cells = module.patterns[patternNumber].rows[static_cast<size_t>(walk.row)];
      for (int c = 0; c < walk.channels; ++c) {
        const Cell& cell = cells[static_cast<size_t>(c)];
        const int hi = cell.info >> 4, lo = cell.info & 15;
        if (cell.command == kSpeed && cell.info != 0) walk.speed = cell.info;
        if (cell.command == kTempo && cell.info >= 32) {
          walk.tempo = cell.info;
          walk.framesPerTick = FramesPerTick(walk.tempo, mixRate);
        }
        if (cell.command == kJump) jump = true, jumpOrder = cell.info;
        // The parameter is read as two decimal digits, so C32 enters the next pattern at row 32.
        if (cell.command == kBreak) brk = true, breakRow = hi * 10 + lo;
        if (cell.command == kSpecial && hi == 0xB) {
          if (lo == 0) {
            walk.loopRow = walk.row;
          } else {
            if (!walk.loopActive) walk.loopActive = true, walk.loopCount = lo + 1;
            loop = true;
          }
        }
        // SE2 stores 3, giving two replays; a replay must not set the count again, or the row
        // would repeat without end.
        if (cell.command == kSpecial && hi == 0xE && !repeatRow) walk.patternDelay = lo + 1;
      }
    }
    visit({walk.order, walk.row, walk.speed, std::min(tempoBefore, walk.tempo),
           std::max(ticksBefore, walk.framesPerTick), rowStart});
    // A new tempo starts with the row's second tick: at speed 6, going from 125 to 139 takes 909 +
    // 5 * 817 = 4994 frames.
    walk.frames += ticksBefore + (walk.speed - 1) * walk.framesPerTick;
    const int orderBefore = walk.order;
    bool goOn = true;
    // A break wins over a jump on the same row, and either leaves the loop count untouched.
    if (brk) {
      walk.row = breakRow;
      goOn = NextOrder(walk);
    } else if (jump) {
      walk.row = 0;
      // One less, because NextOrder steps forward before it looks.
      walk.order = jumpOrder - 1;
      goOn = NextOrder(walk);
    } else if (loop && --walk.loopCount != 0) {
      walk.row = walk.loopRow;
    } else {
      if (loop) walk.loopRow = walk.row + 1, walk.loopActive = false;
      if (++walk.row == kRowsPerPattern) {
        walk.row = 0;
        goOn = NextOrder(walk);
      }
    }
    // A jump back to order 0 from a later order also ends the walk.
    if (!goOn || (walk.order == 0 && orderBefore != 0)) return true;
  }
  return false;
}

Timeline WalkTimeline(const Module& module, double mixRate) {
  Timeline timeline;
  timeline.changes.push_back({0, 0.0});
  // The order position moves at the start of the row before the first row of its new value.
  int lastOrder = 0;
  double lastRowStart = 0;
  const bool wraps = WalkRows(module, [&](const RowVisit& row) {
    if (row.order != lastOrder) timeline.changes.push_back({row.order, lastRowStart / mixRate});
    lastOrder = row.order;
    lastRowStart = row.startFrame;
  }, mixRate);
  // Uses the last row's start, as the changes do; stays 0 if the song never wraps.
  if (wraps) timeline.loopSeconds = lastRowStart / mixRate;
  return timeline;
}

double FirstReached(const Timeline& timeline, int order) {
  for (const OrderChange& change : timeline.changes) {
    if (change.order == order) return change.seconds;
  }
  return -1;
}

}  // namespace music
