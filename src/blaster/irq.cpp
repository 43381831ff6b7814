// Hooking and unhooking the card's interrupt line.
#include "blaster/irq.h"

#include "blaster/dsp.h"
#include "blaster/sound_setup.h"
#include "pc/port_map.h"
#include "pc/ports.h"

namespace blaster {
namespace {

constexpr uint8_t kCascadeBit = 1 << pc::kPicCascadeLine;

// Far addresses of the handlers that record 1, 2, 5 and 7.
pc::FarPtr trialHandlers[4] = {};

// Maps a line number to its place in trialHandlers; a number other than 2, 5 or 7 shares slot 0
// with 1.
int TrialSlot(uint8_t number) {
  switch (number) {
    case 2: return 1;
    case 5: return 2;
    case 7: return 3;
    default: return 0;
  }
}

}  // namespace

pc::FarPtr GetIntVec(uint8_t vector) {
  pc::Regs r;
  // DOS takes the function in AH and the vector in AL: for vector 0Fh, AX is 350Fh.
  r.ax = uint16_t(0x3500 | vector);
  pc::Int(0x21, r);
  return pc::Far(r.es, r.bx);
}

void SetIntVec(uint8_t vector, pc::FarPtr handler) {
  pc::Regs r;
  r.ax = uint16_t(0x2500 | vector);
  r.ds = handler.segment;
  r.dx = handler.offset;
  pc::Int(0x21, r);
}

void RegisterTrialHandlers() {
  static constexpr uint8_t kNumbers[] = {1, 2, 5, 7};
  for (uint8_t number : kNumbers) {
    // The number is captured by value because the handler runs long after this loop has ended.
    trialHandlers[TrialSlot(number)] = pc::RegisterNative("sound card trial IRQ handler", [number](pc::Regs&) {
      SoundSetup.CaughtIrq = number;
      pc::Out(pc::kPicMasterCommandPort, pc::kEndOfInterrupt);
      pc::In(CardPort(kDspReadStatusOffset));
    });
  }
}

pc::FarPtr TrialIrqHandler(uint8_t number) { return trialHandlers[TrialSlot(number)]; }

void InstallSoundIrq(pc::FarPtr handler) {
  // Cleared before the line is unmasked, so a nonzero value afterwards comes from an interrupt
  // caught since this call.
  SoundSetup.CaughtIrq = 0;
  uint8_t irq = SoundSetup.Irq;
  if (irq > 15) return;
  uint8_t vector = IrqVectorTable[irq];
  // Hooking twice without RemoveSoundIrq in between would save the first handler as the old vector
  // and lose the real one.
  SoundSetup.SavedIrqVector = GetIntVec(vector);
  SoundSetup.IrqVectorSaved = true;
  SetIntVec(vector, handler.IsNull() ? TrialIrqHandler(1) : handler);
  if (irq < 8) {
    pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) & ~((1 << irq) | kCascadeBit)));
  } else {
    pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) & ~kCascadeBit));
    pc::Out(pc::kPicSlaveMaskPort, uint8_t(pc::In(pc::kPicSlaveMaskPort) & ~(1 << (irq - 8))));
  }
}

void RemoveSoundIrq() {
  // Irq must still be the line that was hooked, because both the mask bit and the vector are
  // worked out from it again.
  uint8_t irq = SoundSetup.Irq;
  if (irq > 15) return;
  if (irq < 8) {
    pc::Out(pc::kPicMasterMaskPort, uint8_t(pc::In(pc::kPicMasterMaskPort) | ((1 << irq) & ~kCascadeBit)));
  } else {
    pc::Out(pc::kPicSlaveMaskPort, uint8_t(pc::In(pc::kPicSlaveMaskPort) | (1 << (irq - 8))));
  }
  if (SoundSetup.IrqVectorSaved) SetIntVec(IrqVectorTable[irq], SoundSetup.SavedIrqVector);
}

void AcknowledgeDsp() {
  pc::In(CardPort(SoundSetup.SixteenBitOutput ? kDspAck16Offset : kDspReadStatusOffset));
}

}  // namespace blaster
