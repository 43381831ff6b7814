// The VGA: display memory, the DAC ports, the input status register with its
// retrace timing, and the frames handed to the host at each retrace.
#include "pc/vga_card.h"

#include <cstring>

#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/internal/vga_card_bios.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/ports.h"

namespace pc {
namespace {


// Scan-line layout of a refresh (449 lines, 70 Hz): the vertical sync first,
// then the back porch, 400 lines of picture, the front porch.
constexpr int kFirstActiveLine = 35;
constexpr int kActiveLines = 400;
constexpr int kActiveLinePercent = 80;               // 640 of 800 dots in a line show picture


struct Dac {
  std::array<uint8_t, 768> entries{};   // 6-bit components
  uint16_t writePosition = 0;          // entry * 3 + component of the next write
  uint16_t readPosition = 0;           // entry * 3 + component of the next read
  bool lastWasRead = false;            // 3C7h was written after 3C8h
  uint8_t pixelMask = 0xFF;            // port 3C6h
};

Dac dac;
uint8_t mode = 3;                      // 03h or 13h
uint8_t crtcIndex = 0;                 // port 3D4h
std::array<uint8_t, 256> crtc{};       // registers behind 3D5h, kept for reading back
uint64_t refreshes = 0;                // retraces begun since Boot
uint64_t retracesReported = 0;         // the latest retrace a read of 3DAh has shown
VgaFrame lastFrame;                    // taken at the latest of them

// Where in the refresh virtual time t falls, in units of 1/(70 * 449) of a
// second, as an exact fraction: line number and position within the line.
struct Beam {
  int line;        // 0..448
  Wide withinLine; // 0 .. kSecond - 1, out of kSecond
};

Beam BeamAt(Time t) {
  Wide lines = Wide(t) * kRefreshHz * kScanLinesPerRefresh;   // in kSecond units of a line
  Wide line = lines / kSecond;
  return Beam{int(line % kScanLinesPerRefresh), lines % kSecond};
}

uint8_t InputStatus() {
  Beam beam = BeamAt(Now());
  uint8_t value = 0;
  if (beam.line < kRetraceScanLines) value |= kVerticalRetraceBit;
  // In real time a waiting program's thread may wake later than the 64 us a
  // retrace lasts. A retrace that no read has shown yet is shown to the next
  // read, so that no retrace wait ever misses one; headless time is exact.
  if (CurrentPacing() == Pacing::RealTime && retracesReported < refreshes) value |= kVerticalRetraceBit;
  if (value & kVerticalRetraceBit) retracesReported = refreshes;
  bool active = beam.line >= kFirstActiveLine && beam.line < kFirstActiveLine + kActiveLines &&
                beam.withinLine * 100 < Wide(kSecond) * kActiveLinePercent;
  if (!active) value |= kDisplayDisabledBit;
  return value;
}

void FillFrame(VgaFrame& frame) {
  frame.mode = mode;
  std::memcpy(frame.graphics.data(), Ptr(kGraphicsSegment, 0), frame.graphics.size());
  std::memcpy(frame.text.data(), Ptr(kTextSegment, 0), frame.text.size());
  frame.dac = dac.entries;
  frame.cursorColumn = PeekB(kBiosDataSegment, kBiosCursorPositionOffset);
  frame.cursorRow = PeekB(kBiosDataSegment, kBiosCursorPositionOffset + 1);
  frame.cursorEnd = PeekB(kBiosDataSegment, kBiosCursorShapeOffset);
  frame.cursorStart = PeekB(kBiosDataSegment, kBiosCursorShapeOffset + 1);
}

Time RefreshStart(uint64_t k) { return PeriodicTime(0, k, kSecond, kRefreshHz); }
Time RetraceEnd(uint64_t k) {
  return PeriodicTime(0, k * kScanLinesPerRefresh + kRetraceScanLines, kSecond,
                      int64_t(kRefreshHz) * kScanLinesPerRefresh);
}

// Refresh `refreshes` has begun: its retrace ends, then the next one begins.
void ScheduleRefresh() {
  // The end of the retrace changes port 3DAh too: a wake-up there keeps a
  // waiting program's jump in time from passing over it.
  Schedule(RetraceEnd(refreshes), [] {});
  Schedule(RefreshStart(refreshes + 1), [] {
    ++refreshes;
    lastFrame.time = RefreshStart(refreshes);
    lastFrame.number = refreshes;
    Host* host = CurrentHost();
    if (host == nullptr || host->WantsPictures()) {
      FillFrame(lastFrame);
      if (host != nullptr) host->FrameReady(lastFrame);
    }
    ScheduleRefresh();
  });
}

void WriteDacData(uint8_t value) {
  dac.entries[dac.writePosition] = uint8_t(value & 0x3F);
  dac.writePosition = uint16_t((dac.writePosition + 1) % dac.entries.size());
}

uint8_t ReadDacData() {
  uint8_t value = dac.entries[dac.readPosition];
  dac.readPosition = uint16_t((dac.readPosition + 1) % dac.entries.size());
  return value;
}

void ClaimVgaPorts() {
  ClaimPort(kDacPixelMaskPort, [](uint16_t) { return dac.pixelMask; }, [](uint16_t, uint8_t v) { dac.pixelMask = v; });
  // 3C7h: write sets the read index; read tells whether the DAC was last set for reading (03h) or writing (00h).
  ClaimPort(kDacReadIndexPort, [](uint16_t) { return uint8_t(dac.lastWasRead ? 0x03 : 0x00); },
            [](uint16_t, uint8_t v) {
              dac.readPosition = uint16_t(v * 3);
              dac.lastWasRead = true;
            });
  ClaimPort(kDacWriteIndexPort, [](uint16_t) { return uint8_t(dac.writePosition / 3); },
            [](uint16_t, uint8_t v) {
              dac.writePosition = uint16_t(v * 3);
              dac.lastWasRead = false;
            });
  ClaimPort(kDacDataPort, [](uint16_t) { return ReadDacData(); }, [](uint16_t, uint8_t v) { WriteDacData(v); });
  ClaimPort(kCrtcIndexPort, [](uint16_t) { return crtcIndex; }, [](uint16_t, uint8_t v) { crtcIndex = v; });
  ClaimPort(kCrtcDataPort, [](uint16_t) { return crtc[crtcIndex]; }, [](uint16_t, uint8_t v) { crtc[crtcIndex] = v; });
  ClaimPort(kInputStatusPort, [](uint16_t) { return InputStatus(); }, nullptr);
  // The display-enable bit flips every few microseconds: a retrace wait that
  // reads it along is still a wait.
  SetIdleMask(kInputStatusPort, uint8_t(~kDisplayDisabledBit));
  // Only the refresh's own timing changes the port: a retrace wait sleeps
  // through the timer's ticks and wakes for the retrace.
  SetWaitOutlastsLateEvents(kInputStatusPort);
}

}  // namespace

void SetVideoMode(uint8_t newMode, bool clear) {
  mode = newMode;
  bool text = newMode == 0x03;
  if (clear) {
    if (text) {
      for (uint32_t cell = 0; cell < 0x4000; ++cell) PokeW(kTextSegment, uint16_t(cell * 2), 0x0720);
    } else {
      std::memset(Ptr(kGraphicsSegment, 0), 0, 0x10000);
    }
  }
  dac.entries = text ? DefaultTextDac() : DefaultGraphicsDac();
  dac.pixelMask = 0xFF;
  PokeB(kBiosDataSegment, kBiosVideoModeOffset, newMode);
  PokeW(kBiosDataSegment, kBiosColumnsOffset, text ? 80 : 40);
  PokeW(kBiosDataSegment, kBiosPageSizeOffset, text ? 0x1000 : 0x2000);
  for (int page = 0; page < 8; ++page) PokeW(kBiosDataSegment, uint16_t(kBiosCursorPositionOffset + 2 * page), 0);
  PokeB(kBiosDataSegment, kBiosCursorShapeOffset, 0x07);
  PokeB(kBiosDataSegment, kBiosCursorShapeOffset + 1, 0x06);
  PokeB(kBiosDataSegment, kBiosActivePageOffset, 0);
  PokeW(kBiosDataSegment, kBiosCrtcPortOffset, kCrtcIndexPort);
  PokeB(kBiosDataSegment, kBiosRowsOffset, 24);
  PokeB(kBiosDataSegment, kBiosCharHeightOffset, text ? 16 : 8);
}

std::array<uint8_t, 768>& DacEntries() { return dac.entries; }

void InstallVga() {
  dac = Dac{};
  crtcIndex = 0;
  crtc.fill(0);
  refreshes = 0;
  retracesReported = 0;
  lastFrame = VgaFrame{};
  SetVideoMode(0x03, true);
  FillFrame(lastFrame);
  ClaimVgaPorts();
  ScheduleRefresh();
}

VgaFrame CaptureFrame() {
  VgaFrame frame;
  frame.time = Now();
  frame.number = refreshes;
  FillFrame(frame);
  return frame;
}

const VgaFrame& LastFrame() { return lastFrame; }

uint8_t VideoMode() { return mode; }

bool InVerticalRetrace() { return BeamAt(Now()).line < kRetraceScanLines; }

}  // namespace pc
