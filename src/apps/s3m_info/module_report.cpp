// The report of a loaded module: its values, its order list, where its parts went.
#include "apps/s3m_info/module_report.h"

#include <cstdio>
#include <string>

#include "apps/s3m_info/tracker_name.h"
#include "ems/ems.h"
#include "pc/cp437.h"
#include "pc/emulated_ems.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "s3m/s3m_layout.h"

namespace s3m_info {
namespace {

// Prints what the loader left in the player's state: PrintModule walks the header, orders,
// patterns, instruments and EMS handles, and the helpers above it turn places, handles and the
// tracker word into text. It reads that state live, so it has to run after a successful load and
// before FreeModule, as main does. Numbers in hex are padded to four digits unless told otherwise,
// so 5 becomes 0005h.
std::string Hex(unsigned value, int digits = 4) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*Xh", digits, value);
  return text;
}

std::string PatternPlace(const player::MemoryPlace& place) {
  if (!place.present) return "none";
  if (!place.inEms) return "DOS segment " + Hex(place.word);
  return "EMS page " + std::to_string(place.emsPage) + " slot " + std::to_string(place.emsSlot) + " (" +
         Hex(place.word) + ")";
}

// Unlike a pattern, which sits in a slot of one page, a sample is shown with the range of pages it
// takes.
std::string SamplePlace(const player::MemoryPlace& place) {
  if (!place.present) return "none";
  if (!place.inEms) return "DOS segment " + Hex(place.word);
  const unsigned first = place.emsPage;
  const unsigned pages = place.emsPages;
  std::string text = "EMS page " + std::to_string(first);
  // The last page is counted in: first 3 with 2 pages gives "3-4", and a single page gives just
  // "3".
  if (pages > 1) {
    text += '-';
    text += std::to_string(first + pages - 1);
  }
  return text + " (" + Hex(place.word) + ")";
}

std::string HandleLine(const char* what, uint16_t handle) {
  // The manager refuses some requests, such as the pages of no pattern at all.
  if (handle == ems::kNoHandle) return std::string(what) + " handle: none, the manager gave none";
  // Page count and name are asked of the emulated manager itself, not of the loader's records.
  const int pages = pc::EmsHandlePageCount(handle);
  return std::string(what) + " handle " + std::to_string(handle) + ", " + std::to_string(pages) +
         (pages == 1 ? " page" : " pages") + ", name \"" + pc::EmsHandleName(handle) + "\"";
}

// The tracker word as it stands in the file, the tracker it names, and the
// version the intro derives from it and prints after "ST".
std::string TrackerLine(std::optional<uint16_t> cwtv) {
  // For 1320h the line begins "1320h, Scream Tracker 3.20; ". Without a word, only the intro's
  // version is told.
  std::string line;
  if (cwtv) {
    const std::string name = TrackerName(*cwtv);
    line = Hex(*cwtv) + ", " + (name.empty() ? "a tracker not known here" : name) + "; ";
  }
  return line + "the intro prints \"ST" + rt::FormatFixed(player::LoadedModule().TrackerVersion, 4, 2) + "\"";
}

}  // namespace

void PrintModule(std::optional<uint16_t> cwtv) {
  using namespace player;
  const ModuleInfoRecord& m = LoadedModule();
  // The title is in the DOS code page and is converted for a UTF-8 terminal.
  std::printf("Title:           %s\n", pc::Cp437ToUtf8(m.Title).c_str());
  std::printf("Tracker:         %s\n", TrackerLine(cwtv).c_str());
  std::printf("Orders: %u  Instruments: %u  Patterns: %u\n", m.OrderCount, m.InstrumentCount, m.PatternCount);
  std::printf("ChannelCount: %u  PatternBytes: %u\n", m.ChannelCount, m.PatternBytes);
  std::printf("Samples: %s  Amiga limits: %s\n", m.SignedSamples ? "signed" : "unsigned", m.AmigaLimits ? "yes" : "no");
  std::printf("Global volume: %u  Speed: %u  Tempo: %u  Amplification: %u\n", m.GlobalVolume, m.InitialSpeed,
              m.InitialTempo, m.Amplification);
  std::printf("Order list:");
  // The whole list is printed; an end marker shows as "---" but does not stop the loop.
  for (int i = 0; i < m.OrderCount; ++i) {
    const uint8_t entry = OrderEntry(i);
    if (entry == s3m::kOrderSkip) {
      std::printf(" +++");
    } else if (entry == s3m::kOrderEnd) {
      std::printf(" ---");
    } else {
      std::printf(" %u", entry);
    }
  }
  std::printf("\nPatterns:%s\n", m.PatternCount == 0 ? " none" : "");
  // The inner call needs its player:: in spite of the using directive, since the plain name finds
  // this file's PatternPlace first and hides the player's.
  for (int p = 0; p < m.PatternCount; ++p) std::printf("  %2d  %s\n", p, PatternPlace(player::PatternPlace(p)).c_str());
  // The heading comes before the rows and says "none" when there are none, so a first pass looks
  // for a sampled instrument.
  bool anySample = false;
  for (int n = 1; n <= m.InstrumentCount; ++n) {
    anySample = anySample || Instrument(n).type == s3m::kSampledInstrument;
  }
  std::printf("Samples:%s\n", anySample ? "" : " none");
  // Instruments count from 1, orders and patterns from 0.
  for (int n = 1; n <= m.InstrumentCount; ++n) {
    const InstrumentView instrument = Instrument(n);
    if (instrument.type != s3m::kSampledInstrument) continue;
    // "EMS page 123-124 (1234h)" fills the 24 columns exactly; a longer place would shift the
    // line, not be cut.
    std::printf("  %2d  %-24s %6u bytes%s\n", n, SamplePlace(instrument.sample).c_str(), instrument.playable,
                instrument.looped ? ", looped" : "");
  }
  const EmsHandles handles = ModuleEmsHandles();
  // The test is whether handles were asked for, so a refused request still gets its line, saying
  // "none".
  if (handles.patternsAsked) {
    std::printf("%s\n%s\n", HandleLine("Pattern", handles.patterns).c_str(),
                HandleLine("Map-save", handles.mapSave).c_str());
  }
  if (handles.samplesAsked) std::printf("%s\n", HandleLine("Sample", handles.samples).c_str());
}

}  // namespace s3m_info
