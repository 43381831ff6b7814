// The setup screen and its menu loop.
#include "intro/setup_menu.h"

#include <span>

#include "data/banner.h"
#include "intro/crunched_screen.h"
#include "pc/cpu.h"
#include "pc/memory.h"
#include "rt/runtime.h"
#include "settings/settings.h"

namespace intro {
namespace {

constexpr uint8_t kMenuColour = 7;
constexpr uint8_t kToggleColour = 4;
constexpr int kToggleColumn = 56;
constexpr int kToggleRow = 24;
constexpr int kMessageRow = 18;   // where the loader and the card set-up write next

// The first "on" text differs from the one after a toggle, and the "off" text
// is one longer, so its last ">" stays behind once "on" is written again.
constexpr const char* kFirstOnText = "< NoW ON >";
constexpr const char* kOnText = "< nOw ON >";
constexpr const char* kOffText = "< NoW OFF >";

void PaintBanner() {
  DecodeCrunchedScreen(data::SetupScreenData,
                       std::span<uint8_t>(pc::Ptr(pc::kTextSegment, 0), kTextScreenBytes));
}

void PaintMenu() {
  const std::string bar = "\xB3";
  rt::GotoXY(1, 20);
  rt::TextColor(kMenuColour);
  rt::WriteLn("Sound:" + std::string(39, ' ') + "Animation:");
  rt::WriteLn();
  rt::WriteLn("1 -AuToDeteCt (too stupid)" + std::string(17, ' ') + bar + "   F1 -ON/OFF WaiT V-Retrace");
  rt::WriteLn("2 -ReAd Bla$ter enVirmEnT" + std::string(18, ' ') + bar + "       (OFF foR 100-133 MGz");
  // No line end on the last row: it would scroll the screen.
  rt::Write("3 -InPut bY hAnD (recommend :)" + std::string(13, ' ') + bar);
}

void ShowToggle(const char* text) {
  rt::GotoXY(kToggleColumn, kToggleRow);
  rt::TextColor(kToggleColour);
  rt::Write(text);
}

uint8_t WaitForScanCode() {
  pc::Regs r;
  r.set_ah(0x00);
  pc::Int(0x16, r);
  return r.ah();
}

}  // namespace

void RunSetupMenu() {
  PaintBanner();
  PaintMenu();
  ShowToggle(kFirstOnText);
  settings::RetraceWait = 1;

  for (;;) {
    const uint8_t key = WaitForScanCode();
    rt::GotoXY(1, kMessageRow);
    if (key == scan::kEscape) rt::Halt(0);
    if (key >= scan::kDigit1 && key <= scan::kDigit3) {
      settings::SetupMethod = uint8_t(key - scan::kEscape);
      break;
    }
    if (key == scan::kF1) {
      settings::RetraceWait = settings::RetraceWait == 1 ? 0 : 1;
      ShowToggle(settings::RetraceWait == 1 ? kOnText : kOffText);
    }
  }
  rt::TextColor(kMenuColour);
}

}  // namespace intro
