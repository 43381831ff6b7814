// The BIOS keyboard: int 09h turns scan codes into keys in the 16-word buffer
// of the BIOS data area; int 16h hands them to the program.
#include <array>

#include "pc/cpu.h"
#include "pc/internal/bios_parts.h"
#include "pc/internal/device.h"
#include "pc/keyboard.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace pc {
namespace {

// 0040:0017 shift flags, 0040:0018 keys held, 0040:0096 keyboard status.
constexpr uint16_t kShiftFlags = 0x0017;
constexpr uint16_t kHeldFlags = 0x0018;
constexpr uint16_t kKeyboardStatus = 0x0096;

constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;
constexpr uint8_t kScrollLock = 0x10, kNumLock = 0x20, kCapsLock = 0x40, kInsert = 0x80;
constexpr uint8_t kLastWasE0 = 0x02, kEnhancedKeyboard = 0x10;

constexpr uint8_t kReleaseBit = 0x80;

// Characters of the US layout by scan code 00h..39h, unshifted and shifted.
constexpr char kPlain[] =
    "\0\x1B" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
constexpr char kShifted[] =
    "\0\x1B" "!@#$%^&*()_+\b\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";
constexpr uint8_t kLastCharacterKey = 0x39;
static_assert(sizeof(kPlain) == kLastCharacterKey + 2 && sizeof(kShifted) == kLastCharacterKey + 2);

// Keypad 47h..53h with Num Lock: 7 8 9 - 4 5 6 + 1 2 3 0 .
constexpr char kKeypadDigits[] = "789-456+1230.";

uint8_t Flags() { return PeekB(kBiosDataSegment, kShiftFlags); }
bool Shifted() { return (Flags() & (kLeftShift | kRightShift)) != 0; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

uint16_t Head() { return PeekW(kBiosDataSegment, kBiosKeyHeadOffset); }
uint16_t Tail() { return PeekW(kBiosDataSegment, kBiosKeyTailOffset); }
uint16_t Advance(uint16_t offset) {
  offset = uint16_t(offset + 2);
  return offset >= kBiosKeyBufferEnd ? kBiosKeyBufferStart : offset;
}

// A full buffer drops the key, as the BIOS does (it would beep).
void StoreKey(uint16_t key) {
  uint16_t tail = Tail();
  uint16_t next = Advance(tail);
  if (next == Head()) return;
  PokeW(kBiosDataSegment, tail, key);
  PokeW(kBiosDataSegment, kBiosKeyTailOffset, next);
}

bool PeekKey(uint16_t& key) {
  if (Head() == Tail()) return false;
  key = PeekW(kBiosDataSegment, Head());
  return true;
}

bool TakeKey(uint16_t& key) {
  if (!PeekKey(key)) return false;
  PokeW(kBiosDataSegment, kBiosKeyHeadOffset, Advance(Head()));
  return true;
}

uint16_t Key(uint8_t scan, uint8_t character) { return uint16_t(scan << 8 | character); }

// The function keys' scan codes: F1..F10 are 3Bh..44h, with Shift 54h.., Ctrl 5Eh.., Alt 68h..;
// F11 and F12 (57h, 58h) are 85h/86h, with Shift 87h.., Ctrl 89h.., Alt 8Bh...
uint16_t FunctionKey(uint8_t scan) {
  constexpr uint8_t kF1Codes[4] = {0x3B, 0x54, 0x5E, 0x68};    // plain, Shift, Ctrl, Alt
  constexpr uint8_t kF11Codes[4] = {0x85, 0x87, 0x89, 0x8B};
  uint8_t flags = Flags();
  int variant = (flags & kAlt) ? 3 : (flags & kCtrl) ? 2 : Shifted() ? 1 : 0;
  if (scan >= 0x57) return Key(uint8_t(kF11Codes[variant] + scan - 0x57), 0);
  return Key(uint8_t(kF1Codes[variant] + scan - 0x3B), 0);
}

// The key word a press makes, or 0 for a press that makes none.
uint16_t KeyFor(uint8_t scan, bool extended) {
  uint8_t flags = Flags();
  if (extended) {
    if (scan == 0x1C) return Key(0x1C, (flags & kCtrl) ? 0x0A : 0x0D);   // grey Enter
    if (scan == 0x35) return Key(0x35, '/');                              // grey slash
    if (scan >= 0x47 && scan <= 0x53) return Key(scan, 0);                // grey cursor keys
    return 0;
  }
  if ((scan >= 0x3B && scan <= 0x44) || scan == 0x57 || scan == 0x58) return FunctionKey(scan);
  if (scan >= 0x47 && scan <= 0x53) {
    char digit = kKeypadDigits[scan - 0x47];
    bool numeric = ((flags & kNumLock) != 0) != Shifted();
    if (digit == '-' || digit == '+' || (numeric && !(flags & (kAlt | kCtrl)))) return Key(scan, uint8_t(digit));
    return Key(scan, 0);
  }
  if (scan > kLastCharacterKey) return 0;
  char plain = kPlain[scan];
  if (flags & kAlt) {
    if (scan >= 0x02 && scan <= 0x0D) return Key(uint8_t(scan + 0x76), 0);   // Alt+1 .. Alt+=
    return IsLetter(plain) ? Key(scan, 0) : 0;
  }
  if (flags & kCtrl) {
    if (IsLetter(plain)) return Key(scan, uint8_t(plain - 'a' + 1));
    switch (plain) {
      case '[': return Key(scan, 0x1B);
      case '\\': return Key(scan, 0x1C);
      case ']': return Key(scan, 0x1D);
      case '-': return Key(scan, 0x1F);
      case '\r': return Key(scan, 0x0A);
      case '\b': return Key(scan, 0x7F);
      case '2': return Key(scan, 0x00);
      case '6': return Key(scan, 0x1E);
      default: return 0;
    }
  }
  bool shift = Shifted();
  if (IsLetter(plain) && (flags & kCapsLock)) shift = !shift;
  char character = shift ? kShifted[scan] : plain;
  if (scan == 0x0F && shift) return Key(0x0F, 0);   // Shift+Tab
  if (character == 0) return 0;
  return Key(scan, uint8_t(character));
}

void SetBit(uint16_t offset, uint8_t bit, bool on) {
  uint8_t value = PeekB(kBiosDataSegment, offset);
  PokeB(kBiosDataSegment, offset, uint8_t(on ? value | bit : value & ~bit));
}

// Shift and lock keys; true when the code was one of them.
bool TrackShiftKey(uint8_t scan, bool release, bool extended) {
  uint8_t shiftBit = 0;
  if (scan == 0x2A && !extended) shiftBit = kLeftShift;
  if (scan == 0x36 && !extended) shiftBit = kRightShift;
  if (scan == 0x1D) shiftBit = kCtrl;
  if (scan == 0x38) shiftBit = kAlt;
  if (shiftBit != 0) {
    SetBit(kShiftFlags, shiftBit, !release);
    return true;
  }
  if (extended && (scan == 0x2A || scan == 0x36)) return true;   // the extended keys' fake shifts
  uint8_t lockBit = scan == 0x3A ? kCapsLock : scan == 0x45 ? kNumLock : scan == 0x46 ? kScrollLock : 0;
  if (lockBit == 0) return false;
  bool held = (PeekB(kBiosDataSegment, kHeldFlags) & lockBit) != 0;
  if (!release && !held) SetBit(kShiftFlags, lockBit, (Flags() & lockBit) == 0);   // a repeat does not toggle
  SetBit(kHeldFlags, lockBit, !release);
  return true;
}

int pauseCodesToSkip = 0;   // the Pause key's E1h sequence still to swallow

void KeyboardInterrupt(Regs&) {
  uint8_t code = In(kKeyboardDataPort);
  uint8_t status = PeekB(kBiosDataSegment, kKeyboardStatus);
  bool extended = (status & kLastWasE0) != 0;
  PokeB(kBiosDataSegment, kKeyboardStatus, uint8_t(status & ~kLastWasE0));
  if (pauseCodesToSkip > 0) {
    --pauseCodesToSkip;
  } else if (code == 0xE0) {
    PokeB(kBiosDataSegment, kKeyboardStatus, uint8_t(status | kLastWasE0));
  } else if (code == 0xE1) {
    pauseCodesToSkip = 2;
  } else {
    uint8_t scan = uint8_t(code & ~kReleaseBit);
    bool release = (code & kReleaseBit) != 0;
    if (!TrackShiftKey(scan, release, extended) && !release) {
      if (scan == 0x52 && KeyFor(scan, extended) == Key(0x52, 0)) {
        SetBit(kShiftFlags, kInsert, (Flags() & kInsert) == 0);
      }
      if (uint16_t key = KeyFor(scan, extended)) StoreKey(key);
    }
  }
  Out(kPicMasterCommandPort, kEndOfInterrupt);
}

KeySupply AskHost() {
  Host* host = CurrentHost();
  return host != nullptr ? host->KeyWanted() : KeySupply::Never;
}

void WaitForKey(Regs& r) {
  uint16_t key = 0;
  while (!TakeKey(key)) {
    switch (AskHost()) {
      case KeySupply::Typed:
        Sti();   // lets the keyboard interrupt put the key into the buffer
        break;
      case KeySupply::Later:
        Sti();
        IdleUntilNextEvent();
        break;
      case KeySupply::Never:
        EndProgram(kKeyWaitExitCode, kKeyWaitMessage);
    }
  }
  r.ax = key;
}

void CheckForKey(Regs& r) {
  uint16_t key = 0;
  bool waiting = PeekKey(key);
  if (!waiting) {
    KeySupply supply = AskHost();
    if (supply == KeySupply::Typed) {
      Sti();
      waiting = PeekKey(key);
    } else if (supply == KeySupply::Never) {
      NoteUnanswerableKeyPoll();
    }
  }
  r.set_zero(!waiting);
  if (waiting) r.ax = key;
}

void KeyboardService(Regs& r) {
  switch (r.ah()) {
    case 0x00:
    case 0x10:
      WaitForKey(r);
      break;
    case 0x01:
    case 0x11:
      CheckForKey(r);
      break;
    case 0x02:
      r.set_al(Flags());
      break;
    case 0x12:
      r.set_al(Flags());
      r.set_ah(PeekB(kBiosDataSegment, kHeldFlags));
      break;
    case 0x05: {   // store a key as if typed: AL = 0 stored, 1 buffer full
      uint16_t before = Tail();
      StoreKey(r.cx);
      r.set_al(Tail() == before ? 1 : 0);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void InstallBiosKeyboard() {
  pauseCodesToSkip = 0;
  PokeW(kBiosDataSegment, kBiosKeyHeadOffset, kBiosKeyBufferStart);
  PokeW(kBiosDataSegment, kBiosKeyTailOffset, kBiosKeyBufferStart);
  PokeB(kBiosDataSegment, kShiftFlags, kNumLock);
  PokeB(kBiosDataSegment, kKeyboardStatus, kEnhancedKeyboard);
  SetVector(0x09, RegisterNative("BIOS keyboard (int 09h)", KeyboardInterrupt));
  SetVector(0x16, RegisterNative("BIOS keyboard service (int 16h)", KeyboardService));
}

size_t BiosKeysWaiting() {
  int bytes = int(Tail()) - int(Head());
  if (bytes < 0) bytes += kBiosKeyBufferEnd - kBiosKeyBufferStart;
  return size_t(bytes / 2);
}

}  // namespace pc
