// The report of a loaded module: its values, its order list, where its parts went.
#include "apps/s3m_info/module_report.h"

#include <cstdio>
#include <string>

#include "apps/s3m_info/tracker_name.h"
#include "ems/ems.h"
#include "pc/cp437.h"
#include "pc/emulated_ems.h"
#include "player/instrument.h"
#include "player/module.h"
#include "player/placement.h"
#include "rt/runtime.h"

namespace s3m_info {
namespace {

std::string Hex(unsigned value, int digits = 4) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*Xh", digits, value);
  return text;
}

std::string PatternPlace(player::PatternRef ref) {
  if (ref == 0) return "none";
  if (!player::PatternInEms(ref)) return "DOS segment " + Hex(ref);
  return "EMS page " + std::to_string(player::PatternEmsPage(ref)) + " slot " +
         std::to_string(player::PatternEmsSlot(ref)) + " (" + Hex(ref) + ")";
}

std::string SamplePlace(player::SampleSegmentWord where, uint32_t playable) {
  if (where == 0) return "none";
  if (!player::SampleInEms(where)) return "DOS segment " + Hex(where);
  const unsigned first = player::SampleEmsPage(where);
  const unsigned pages = player::SamplePages(playable);
  std::string place = "EMS page " + std::to_string(first);
  if (pages > 1) {
    place += '-';
    place += std::to_string(first + pages - 1);
  }
  return place + " (" + Hex(where) + ")";
}

std::string HandleLine(const char* what, uint16_t handle) {
  // The manager refuses some requests, such as the pages of no pattern at all.
  if (handle == ems::kNoHandle) return std::string(what) + " handle: none, the manager gave none";
  const int pages = pc::EmsHandlePageCount(handle);
  return std::string(what) + " handle " + std::to_string(handle) + ", " + std::to_string(pages) +
         (pages == 1 ? " page" : " pages") + ", name \"" + pc::EmsHandleName(handle) + "\"";
}

// The tracker word as it stands in the file, the tracker it names, and the
// version the intro derives from it and prints after "ST".
std::string TrackerLine(std::optional<uint16_t> cwtv) {
  std::string line;
  if (cwtv) {
    const std::string name = TrackerName(*cwtv);
    line = Hex(*cwtv) + ", " + (name.empty() ? "a tracker not known here" : name) + "; ";
  }
  return line + "the intro prints \"ST" + rt::FormatFixed(player::ModuleInfo.TrackerVersion, 4, 2) + "\"";
}

}  // namespace

void PrintModule(std::optional<uint16_t> cwtv) {
  using namespace player;
  const ModuleInfoRecord& m = ModuleInfo;
  std::printf("Title:           %s\n", pc::Cp437ToUtf8(m.Title).c_str());
  std::printf("Tracker:         %s\n", TrackerLine(cwtv).c_str());
  std::printf("Orders: %u  Instruments: %u  Patterns: %u\n", m.OrderCount, m.InstrumentCount, m.PatternCount);
  std::printf("ChannelCount: %u  PatternBytes: %u\n", m.ChannelCount, m.PatternBytes);
  std::printf("Samples: %s  Amiga limits: %s\n", m.SignedSamples ? "signed" : "unsigned", m.AmigaLimits ? "yes" : "no");
  std::printf("Global volume: %u  Speed: %u  Tempo: %u  Amplification: %u\n", m.GlobalVolume, m.InitialSpeed,
              m.InitialTempo, m.Amplification);
  std::printf("Order list:");
  for (int i = 0; i < m.OrderCount; ++i) {
    const uint8_t entry = OrderList[i];
    if (entry == kOrderSkip) {
      std::printf(" +++");
    } else if (entry == kOrderEnd) {
      std::printf(" ---");
    } else {
      std::printf(" %u", entry);
    }
  }
  std::printf("\nPatterns:%s\n", m.PatternCount == 0 ? " none" : "");
  for (int p = 0; p < m.PatternCount; ++p) std::printf("  %2d  %s\n", p, PatternPlace(PatternTable[p]).c_str());
  bool anySample = false;
  for (int n = 1; n <= m.InstrumentCount; ++n) anySample = anySample || InstrumentType(n) == kSampledInstrument;
  std::printf("Samples:%s\n", anySample ? "" : " none");
  for (int n = 1; n <= m.InstrumentCount; ++n) {
    if (InstrumentType(n) != kSampledInstrument) continue;
    const uint32_t playable = PlayableLength(n);
    std::printf("  %2d  %-24s %6u bytes%s\n", n, SamplePlace(InstrumentSampleSegment(n), playable).c_str(), playable,
                InstrumentLooped(n) ? ", looped" : "");
  }
  if (PatternHandleAllocated) {
    std::printf("%s\n%s\n", HandleLine("Pattern", PatternHandle).c_str(), HandleLine("Map-save", MapSaveHandle).c_str());
  }
  if (SampleHandleAllocated) std::printf("%s\n", HandleLine("Sample", SampleHandle).c_str());
}

}  // namespace s3m_info
