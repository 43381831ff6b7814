// The song walked as the player plays it, each channel's highest pitch on
// every row measured against the guard area. The pitch follows the player's
// own period table; where the real pitch depends on more than the cells say
// (the instrument's period limits, a slide down, a note cut), the walk takes
// the higher pitch, so it may warn of a place that is safe but misses none.
#include "guard_check.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "player/internal/placement.h"
#include "player/internal/sequencer.h"

namespace music {
namespace {

constexpr uint8_t kSlideUp = 'F' - 64, kTonePortamento = 'G' - 64, kVibrato = 'H' - 64, kArpeggio = 'J' - 64,
                  kVibratoVolumeSlide = 'K' - 64, kFineVibrato = 'U' - 64;
// The player's vibrato waves swing between -127 and 127.
constexpr int kWavePeak = 127;

struct ChannelPitch {
  uint8_t instrument = 0;     // last instrument set, 0 none
  uint8_t note = kNoNote;     // last note started
  uint32_t period = 0;        // where a slide has taken the note, 0 before any
  uint8_t vibrato = 0;        // vibrato speed and depth memory
  uint8_t lastInfo = 0;       // the info memory most commands share
};

uint8_t RaisedNote(uint8_t note, int semitones) {
  const int pitch = (note >> 4) * 12 + (note & 0x0F) + semitones;
  return static_cast<uint8_t>(std::min(15, pitch / 12) << 4 | pitch % 12);
}

bool Sampled(const Module& module, uint8_t instrument) {
  return instrument != 0 && instrument <= module.instruments.size() &&
         !module.instruments[instrument - 1u].data.empty();
}

// The player reads only the low word of the C2 speed.
uint32_t C2Speed(const Module& module, uint8_t instrument) {
  return module.instruments[instrument - 1u].c2Speed & 0xFFFF;
}

struct Candidate {
  uint32_t period;
  uint8_t note;
  PitchSource source;
};

// The row's effect on the channel's pitch, and the pitches it sounds.
std::vector<Candidate> RowPitches(const Module& module, ChannelPitch& channel, const Cell& cell, int speed) {
  if (cell.instrument != 0) channel.instrument = cell.instrument;
  const uint8_t info = cell.info != 0 ? cell.info : channel.lastInfo;
  if (cell.command != 0 && cell.info != 0) channel.lastInfo = cell.info;
  if (!Sampled(module, channel.instrument)) return {};
  const uint32_t c2Speed = C2Speed(module, channel.instrument);
  if (c2Speed == 0) return {};
  if (cell.note < kNoteCut) {
    channel.note = cell.note;
    channel.period = player::TablePeriod(cell.note, c2Speed);
  }
  if (channel.note >= kNoteCut) return {};
  std::vector<Candidate> pitches{{channel.period, channel.note, PitchSource::kNote}};
  const auto add = [&](int64_t period, uint8_t note, PitchSource source) {
    pitches.push_back({static_cast<uint32_t>(std::max<int64_t>(1, period)), note, source});
  };
  switch (cell.command) {
    case kSlideUp: {
      // Every later tick by 4 x the byte; FFx once by 4 x, FEx once by x.
      const int by = info >= 0xF0 ? 4 * (info & 0x0F) : info >= 0xE0 ? (info & 0x0F) : 4 * info * (speed - 1);
      channel.period = static_cast<uint32_t>(std::max<int64_t>(1, int64_t(channel.period) - by));
      add(channel.period, channel.note, PitchSource::kSlide);
      break;
    }
    case kVibrato:
    case kFineVibrato:
    case kVibratoVolumeSlide: {
      if (cell.command != kVibratoVolumeSlide && cell.info != 0) {
        channel.vibrato = (cell.info & 0xF0) != 0 ? cell.info : uint8_t((channel.vibrato & 0xF0) | (cell.info & 0x0F));
      }
      const int shift = cell.command == kFineVibrato ? 8 : 4;
      add(int64_t(channel.period) + ((-kWavePeak * (channel.vibrato & 0x0F)) >> shift), channel.note,
          PitchSource::kVibrato);
      break;
    }
    case kArpeggio:
      for (int semitones : {info >> 4, info & 0x0F}) {
        const uint8_t note = RaisedNote(channel.note, semitones);
        add(player::TablePeriod(note, c2Speed), note, PitchSource::kArpeggio);
      }
      break;
    case kTonePortamento:
      // The slide ends on the cell's note, already counted; it starts lower or higher.
      break;
    default:
      break;
  }
  return pitches;
}

}  // namespace

double BytesPerTick(uint32_t period, int framesPerTick, double mixRate) {
  const uint64_t step = (uint64_t(player::kPeriodClockHz) << 16) / (uint64_t(period) * uint64_t(mixRate));
  return static_cast<double>(step) * framesPerTick / 65536.0;
}

std::vector<GuardOverrun> FindGuardOverruns(const Module& module) {
  const int channels = ChannelCount(module);
  std::array<ChannelPitch, kMaxChannels> state{};
  std::vector<GuardOverrun> found;
  WalkRows(module, [&](const RowVisit& visit) {
    const uint8_t pattern = module.orders[static_cast<size_t>(visit.order)];
    if (pattern >= module.patterns.size()) return;
    for (int c = 0; c < channels; ++c) {
      const Cell& cell = module.patterns[pattern].rows[static_cast<size_t>(visit.row)][static_cast<size_t>(c)];
      ChannelPitch& channel = state[static_cast<size_t>(c)];
      for (const Candidate& pitch : RowPitches(module, channel, cell, visit.speed)) {
        const double bytes = BytesPerTick(pitch.period, visit.framesPerTick);
        if (bytes <= player::kGuardBytes) continue;
        const GuardOverrun overrun{channel.instrument, pitch.note, pitch.source, pitch.period, visit.tempo,
                                   bytes, visit.order, visit.row, c};
        auto same = std::find_if(found.begin(), found.end(), [&](const GuardOverrun& o) {
          return o.instrument == overrun.instrument && o.note == overrun.note && o.source == overrun.source;
        });
        if (same == found.end()) found.push_back(overrun);
        else if (bytes > same->bytesPerTick) *same = overrun;
      }
    }
  });
  return found;
}

std::string Describe(const GuardOverrun& overrun) {
  static const char* const kNames[] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
  static const char* const kSources[] = {"note", "vibrato", "arpeggio", "slide"};
  char line[160];
  std::snprintf(line, sizeof line,
                "instrument %d, note %s%d (%s, period %u): %.0f bytes per tick at tempo %d, order %d row %d channel %d",
                overrun.instrument, kNames[(overrun.note & 0x0F) % 12], overrun.note >> 4,
                kSources[static_cast<int>(overrun.source)], overrun.period, overrun.bytesPerTick, overrun.tempo,
                overrun.order, overrun.row, overrun.channel);
  return line;
}

}  // namespace music
