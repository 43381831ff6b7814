// The card's interrupt line: its vector, the interrupt controllers' masks,
// the trial handlers of detection and the DSP's acknowledge.
#pragma once
#include <array>
#include <cstdint>

#include "pc/cpu.h"

namespace blaster {

// The interrupt vector of each line 0..15.
constexpr std::array<uint8_t, 16> IrqVectorTable = {0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                                                    0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77};

// Hooks SoundSetup.Irq: saves its vector, puts `handler` there (or, when
// none is given, the trial handler that records 1) and unmasks the line and
// the cascade.
void InstallSoundIrq(pc::FarPtr handler = {});
// Masks the line again (never the cascade) and puts the saved vector back.
// A second call leaves everything as the first left it.
void RemoveSoundIrq();
// The trial handler that records `number` (2, 5, 7, or 1 for the default)
// in CaughtIrq, acknowledges the master controller and the DSP.
pc::FarPtr TrialIrqHandler(uint8_t number);
// Acknowledges the DSP's interrupt: base+0Eh for 8-bit output, base+0Fh for 16-bit.
void AcknowledgeDsp();

// The vector table through DOS (int 21h, 35h and 25h).
pc::FarPtr GetIntVec(uint8_t vector);
void SetIntVec(uint8_t vector, pc::FarPtr handler);

// Registers the trial handlers; part of the driver's start routine.
void RegisterTrialHandlers();

}  // namespace blaster
