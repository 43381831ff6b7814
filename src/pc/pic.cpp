// The two 8259 interrupt controllers, the slave cascaded on master line 2.
#include "pc/pic.h"

#include "pc/internal/device.h"
#include "pc/port_map.h"
#include "pc/ports.h"
#include "pc/trace.h"

namespace pc {
namespace {

struct Controller {
  uint8_t requests = 0;     // IRR: lines raised and not yet delivered
  uint8_t inService = 0;    // ISR: lines whose handler has not sent end-of-interrupt
  uint8_t mask = 0;         // IMR: lines that may not interrupt
  uint8_t vectorBase = 0;   // vector of line 0
  uint16_t commandPort = 0; // 20h or A0h, for the trace
  uint8_t firstLine = 0;    // the system's number of line 0: 0 on the master, 8 on the slave
  int initStep = 0;         // 0: working; 2..4: the next initialisation word expected
  bool wantsIcw4 = false;   // the initialisation sequence has a fourth word
  bool single = false;      // no cascade: the third word is skipped
  bool readInService = false;  // reads of the command port show ISR instead of IRR
};

Controller master;   // ports 20h/21h, lines 0..7
Controller slave;    // ports A0h/A1h, lines 8..15
Time lastDelivery[16];   // per line, the time of its latest delivery; -1 none

// The line a controller would deliver now, in fully nested priority order
// (line 0 first); -1 when none: every line at or below one in service waits.
int Candidate(const Controller& c, uint8_t extraRequests) {
  uint8_t requests = uint8_t(c.requests | extraRequests);
  for (int line = 0; line < 8; ++line) {
    uint8_t bit = uint8_t(1 << line);
    if (c.inService & bit) return -1;
    if ((requests & bit) && !(c.mask & bit)) return line;
  }
  return -1;
}

uint8_t SlaveOutput() { return Candidate(slave, 0) >= 0 ? uint8_t(1 << kPicCascadeLine) : 0; }

void EndOfInterrupt(Controller& c, uint8_t command) {
  int ended = -1;
  if ((command & 0xE0) == 0x60) {          // specific: line in bits 0..2
    if (c.inService & (1 << (command & 7))) ended = command & 7;
  } else if ((command & 0xE0) == kEndOfInterrupt) {   // non-specific: the highest in service
    for (int line = 0; line < 8 && ended < 0; ++line) {
      if (c.inService & (1 << line)) ended = line;
    }
  } else {
    return;
  }
  if (ended >= 0) c.inService = uint8_t(c.inService & ~(1 << ended));
  Trace(TraceKind::Eoi, c.commandPort, ended < 0 ? kNoLine : uint32_t(c.firstLine + ended));
}

void WriteCommand(Controller& c, uint8_t value) {
  if (value & 0x10) {             // ICW1: start of initialisation
    c.initStep = 2;
    c.wantsIcw4 = (value & 0x01) != 0;
    c.single = (value & 0x02) != 0;
    c.mask = 0;
    c.inService = 0;
    c.readInService = false;
  } else if (value & 0x08) {      // OCW3
    if (value & 0x02) c.readInService = (value & 0x01) != 0;
  } else {                        // OCW2
    EndOfInterrupt(c, value);
  }
}

void WriteData(Controller& c, uint8_t value) {
  switch (c.initStep) {
    case 2:
      c.vectorBase = uint8_t(value & 0xF8);
      c.initStep = c.single ? (c.wantsIcw4 ? 4 : 0) : 3;
      return;
    case 3:
      c.initStep = c.wantsIcw4 ? 4 : 0;
      return;
    case 4:
      c.initStep = 0;
      return;
    default:
      c.mask = value;
  }
}

void ClaimController(Controller& c, uint16_t commandPort, uint16_t maskPort) {
  ClaimPort(commandPort, [&c](uint16_t) { return c.readInService ? c.inService : c.requests; },
            [&c](uint16_t, uint8_t v) { WriteCommand(c, v); });
  ClaimPort(maskPort, [&c](uint16_t) { return c.mask; },
            [&c](uint16_t, uint8_t v) { WriteData(c, v); });
}

}  // namespace

void InstallPic() {
  master = Controller{};
  slave = Controller{};
  for (Time& at : lastDelivery) at = -1;
  master.vectorBase = 0x08;
  slave.vectorBase = 0x70;
  master.commandPort = kPicMasterCommandPort;
  slave.commandPort = kPicSlaveCommandPort;
  slave.firstLine = 8;
  // As DOS leaves them: timer, keyboard, cascade and diskette open on the
  // master; line 9 (the AT's line 2), the coprocessor and the disk on the slave.
  master.mask = 0xB8;
  slave.mask = 0x9D;
  ClaimController(master, kPicMasterCommandPort, kPicMasterMaskPort);
  ClaimController(slave, kPicSlaveCommandPort, kPicSlaveMaskPort);
}

void RequestIrq(uint8_t line) {
  if (line == kPicCascadeLine) line = 9;
  if (line < 8) {
    master.requests = uint8_t(master.requests | (1 << line));
  } else if (line < 16) {
    slave.requests = uint8_t(slave.requests | (1 << (line - 8)));
  }
}

void CancelIrq(uint8_t line) {
  if (line == kPicCascadeLine) line = 9;
  if (line < 8) {
    master.requests = uint8_t(master.requests & ~(1 << line));
  } else if (line < 16) {
    slave.requests = uint8_t(slave.requests & ~(1 << (line - 8)));
  }
}

int AcknowledgeInterrupt() {
  if ((master.requests | slave.requests) == 0) return -1;
  int line = Candidate(master, SlaveOutput());
  if (line < 0) return -1;
  master.inService = uint8_t(master.inService | (1 << line));
  if (line != kPicCascadeLine) {
    master.requests = uint8_t(master.requests & ~(1 << line));
    Trace(TraceKind::Irq, uint16_t(master.vectorBase + line), uint32_t(line));
    lastDelivery[line] = Now();
    return master.vectorBase + line;
  }
  int slaveLine = Candidate(slave, 0);
  slave.inService = uint8_t(slave.inService | (1 << slaveLine));
  slave.requests = uint8_t(slave.requests & ~(1 << slaveLine));
  Trace(TraceKind::Irq, uint16_t(slave.vectorBase + slaveLine), uint32_t(8 + slaveLine));
  lastDelivery[8 + slaveLine] = Now();
  return slave.vectorBase + slaveLine;
}

Time LastDelivery(uint8_t line) {
  if (line == kPicCascadeLine) line = 9;
  return line < 16 ? lastDelivery[line] : -1;
}

uint8_t MasterMask() { return master.mask; }
uint8_t SlaveMask() { return slave.mask; }
uint16_t InService() { return uint16_t(master.inService | (slave.inService << 8)); }
uint16_t Pending() { return uint16_t(master.requests | (slave.requests << 8)); }

}  // namespace pc
