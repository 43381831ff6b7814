// The keyboard controller: scan codes queue behind port 60h and raise line 1.
#include <deque>

#include "pc/internal/device.h"
#include "pc/keyboard.h"
#include "pc/pic.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

constexpr uint8_t kKeyboardLine = 1;
constexpr uint8_t kStatusIdle = 0x14;        // system flag, keyboard not inhibited
constexpr uint8_t kOutputBufferFull = 0x01;  // a code waits at port 60h

std::deque<uint8_t> unread;   // codes received and not read; the front one shows at port 60h
uint8_t lastRead = 0;         // what port 60h shows when nothing is queued

uint8_t ReadData() {
  if (unread.empty()) return lastRead;
  lastRead = unread.front();
  unread.pop_front();
  if (!unread.empty()) RequestIrq(kKeyboardLine);
  return lastRead;
}

}  // namespace

void InstallKeyboardController() {
  unread.clear();
  lastRead = 0;
  // Writes (keyboard commands such as the lock lights) are accepted and ignored.
  ClaimPort(kKeyboardDataPort, [](uint16_t) { return ReadData(); }, [](uint16_t, uint8_t) {});
  ClaimPort(kKeyboardStatusPort,
            [](uint16_t) { return uint8_t(kStatusIdle | (unread.empty() ? 0 : kOutputBufferFull)); },
            [](uint16_t, uint8_t) {});
}

void KeyboardReceive(uint8_t scanCode) {
  unread.push_back(scanCode);
  if (unread.size() == 1) RequestIrq(kKeyboardLine);
}

void KeyboardReceive(std::span<const uint8_t> codes) {
  for (uint8_t code : codes) KeyboardReceive(code);
}

size_t KeyboardQueued() { return unread.size(); }

}  // namespace pc
