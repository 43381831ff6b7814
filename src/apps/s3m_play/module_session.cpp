// The module through the library's calls; the volume is applied here, after
// the library's frames, so that at 100 % they pass untouched.
#include "apps/s3m_play/module_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lib/snowplay/open_request.h"

namespace s3m_play {

// Wraps one library context for a single module: Open creates it and fills in the length and the
// card's rate, SetOutputRate picks the rate of later frames, and this destructor gives the context
// back. After that two sides meet at mutex_: Fill pulls frames and counts them, while StepOrder,
// ToggleMute and View steer and read the same context. The volume and the ended flag are atomics,
// so they can be read without the lock. Open takes no lock, so it has to finish before another
// thread can reach the session.
ModuleSession::~ModuleSession() { snowplay_destroy(context_); }

bool ModuleSession::Open(const std::string& file, const apps::RenderRequest& request, std::string& message) {
  apps::RenderRequest mine = request;
  mine.module = file;
  if (snowplay::OpenWithRequest(&context_, mine) != SNOWPLAY_OK) {
    message = snowplay_error_message(context_);
    return false;
  }
  int channels = 0;
  snowplay_get_info(context_, &info_);
  snowplay_get_card_format(context_, &cardRate_, &channels);
  outputRate_ = cardRate_;
  // `loops` counts the repeats after the first pass, and a negative count is taken as none: 90
  // seconds with loops = 2 gives 270.
  totalSeconds_ = info_.seconds * (std::max(request.loops, 0) + 1);
  return true;
}

bool ModuleSession::SetOutputRate(int rate, std::string& message) {
  const std::lock_guard lock(mutex_);
  if (snowplay_set_output(context_, rate, 2, SNOWPLAY_SAMPLE_S16) != SNOWPLAY_OK) {
    message = snowplay_error_message(context_);
    return false;
  }
  outputRate_ = rate;
  return true;
}

int ModuleSession::Fill(int16_t* samples, int frames) {
  long got = 0;
  {
    const std::lock_guard lock(mutex_);
    // An error (a negative result) counts as no frames, so it ends the song just as a short render
    // does. Once ended_ is set the library is not asked again.
    if (!ended_) got = std::max(0L, snowplay_render(context_, samples, size_t(frames)));
    frames_ += uint64_t(got);
    if (got < frames) ended_ = true;
  }
  // A frame is two samples: with got = 100 of 4096, zeroes start at samples[200] and cover 3996
  // frames.
  std::memset(samples + got * 2, 0, size_t(frames - got) * 2 * sizeof(int16_t));
  const int volume = volume_.load();
  if (volume != 100) {
    for (long i = 0; i < got * 2; ++i) {
      // Above 100 % a loud sample can leave the 16-bit range: 30000 at 150 % is 45000 and is held
      // at 32767 instead of wrapping round to a negative value.
      samples[i] = int16_t(std::clamp(std::lround(samples[i] * (volume / 100.0)), -32768L, 32767L));
    }
  }
  return int(got);
}

void ModuleSession::StepOrder(int direction) {
  const std::lock_guard lock(mutex_);
  snowplay_position position{};
  if (snowplay_get_position(context_, &position) != SNOWPLAY_OK || position.ended) return;
  // Skip markers pass on forwards by themselves; backwards they are stepped over.
  int order = position.order + direction;
  // From order 5 going back, with 254 at order 4, the loop lands on 3. It stops at order 0
  // whatever stands there.
  int entry = 0;
  while (direction < 0 && order > 0 && snowplay_get_order(context_, order, &entry) == SNOWPLAY_OK && entry == 254) --order;
  if (order < 0) order = 0;
  // Orders count from 0, so a step forwards from the last one is ignored and the song plays on.
  if (order >= info_.orders) return;
  snowplay_set_order(context_, order);
}

void ModuleSession::ToggleMute(int channel) {
  const std::lock_guard lock(mutex_);
  snowplay_channel state{};
  if (snowplay_get_channel(context_, channel, &state) != SNOWPLAY_OK) return;
  snowplay_set_channel_mute(context_, channel, !state.muted);
}

void ModuleSession::ChangeVolume(int step) {
  volume_ = std::clamp(volume_.load() + step, kLowestVolume, kHighestVolume);
}

PlayerView ModuleSession::View(bool rows) {
  PlayerView view;
  view.title = info_.title;
  view.tracker = info_.tracker;
  view.channels = info_.channels;
  view.orders = info_.orders;
  view.total = totalSeconds_;
  view.volume = volume_.load();
  const std::lock_guard lock(mutex_);
  // Counts the music handed over, not the place in the song, so a jump to another order does not
  // move it. It holds only if the rate is set before the first Fill, as frames_ is not rescaled.
  view.elapsed = outputRate_ > 0 ? double(frames_) / outputRate_ : 0;
  snowplay_position position{};
  if (snowplay_get_position(context_, &position) == SNOWPLAY_OK) {
    view.order = position.order;
    view.pattern = position.pattern;
    view.row = position.row;
    view.speed = position.speed;
    view.tempo = position.tempo;
  }
  for (int c = 0; c < info_.channels; ++c) {
    snowplay_channel state{};
    MeterView meter;
    // A failed call leaves the default meter, so that meters[c] still belongs to channel c.
    if (snowplay_get_channel(context_, c, &state) == SNOWPLAY_OK) meter = MeterView{state.played != 0, state.muted != 0, state.peak};
    view.meters.push_back(meter);
  }
  if (rows && position.pattern < info_.patterns) {
    // Nine rows at most, four on each side; near an edge there are fewer: at row 2 the range is
    // -2..6 and rows 0..6 are shown.
    for (int row = view.row - kRowsShown / 2; row <= view.row + kRowsShown / 2; ++row) {
      if (row < 0 || row > 63) continue;
      RowView shown{row, {}};
      for (int c = 0; c < info_.channels; ++c) {
        snowplay_cell cell{};
        if (snowplay_get_cell(context_, position.pattern, row, c, &cell) != SNOWPLAY_OK) break;
        shown.cells.push_back(CellText(cell.note, cell.instrument, cell.volume, cell.command, cell.info));
      }
      view.rows.push_back(shown);
    }
  }
  return view;
}

}  // namespace s3m_play
