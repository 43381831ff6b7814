// The loader tests' machine.
#include "support/machine_harness.h"

#include <fstream>

#include "ems/ems.h"
#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "pc/memory.h"
#include "player/internal/control.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/internal/placement.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/test_host.h"

namespace loader_test {

// The stream closes when this returns, so the file is complete on disk before a machine boots from
// the directory.
void Drive::Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream out(dir_ / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Run RunProgram(const Drive& drive, const Machine& machine, const std::function<void()>& body) {
  pc::Config config;
  config.drive = drive.path();
  config.ems = machine.ems;
  config.emsPages = machine.emsPages;
  config.emsVersion = machine.emsVersion;
  support::TestHost host;
  pc::Boot(config, &host);
  Run run;
  run.exitCode = rt::RunProgram([&] {
    ems::EmsStart();
    player::InitPlayer();
    body();
  });
  // Copied only after the program has ended, so text printed by the exit procedures is included.
  run.console = host.console;
  return run;
}

// The file is stored as TEST.S3M whatever `name` says, so passing another name tests how a load
// handles a path that differs from the stored one.
Loaded LoadFile(const std::vector<uint8_t>& file, const Machine& machine, const std::function<void()>& inspect,
                const std::string& name) {
  Drive drive;
  drive.Put("TEST.S3M", file);
  Loaded loaded;
  Run run = RunProgram(drive, machine, [&] {
    // Measured after EmsStart and InitPlayer have run, so memory they hold does not count against
    // the module.
    loaded.dosFreeBefore = FreeDosParagraphs();
    loaded.ok = player::LoadModule(name);
    loaded.error = player::LoadError;
    if (inspect) inspect();
    player::FreeModule();
    loaded.dosFreeAfter = FreeDosParagraphs();
    loaded.handlesAfter = pc::EmsOpenHandleCount();
  });
  loaded.exitCode = run.exitCode;
  loaded.console = run.console;
  return loaded;
}

// Asking for FFFFh paragraphs is more than DOS can give, so function 48h fails and leaves the
// largest free size in BX.
uint16_t LargestDosBlock() {
  pc::Regs r;
  r.ax = 0x4800;
  r.bx = 0xFFFF;
  pc::Int(0x21, r);
  return r.bx;
}

// Takes the largest block until none is left, adding up the sizes: holes of 100h and 40h
// paragraphs give 140h. Everything is handed back before returning, so the arena is free again for
// the load that follows.
uint32_t FreeDosParagraphs() {
  std::vector<uint16_t> taken;
  uint32_t total = 0;
  for (uint16_t largest = LargestDosBlock(); largest > 0; largest = LargestDosBlock()) {
    pc::Regs r;
    r.ax = 0x4800;
    r.bx = largest;
    pc::Int(0x21, r);
    if (r.carry()) break;
    taken.push_back(r.ax);
    total += largest;
  }
  for (uint16_t segment : taken) {
    pc::Regs r;
    r.ax = 0x4900;
    r.es = segment;
    pc::Int(0x21, r);
  }
  return total;
}

namespace {

// EMS function 44h: AL is the page of the frame, BX the handle's logical page, DX the handle.
void Map(uint16_t handle, uint16_t logical, uint8_t physical) {
  pc::Regs r;
  r.ax = uint16_t(0x4400 | physical);
  r.bx = logical;
  r.dx = handle;
  pc::Int(0x67, r);
}

}  // namespace

std::vector<uint8_t> PatternCells(int index) {
  const player::PatternRef ref = player::PatternTable[index];
  const uint16_t bytes = player::ModuleInfo.PatternBytes;
  if (ref == 0) return {};
  pc::FarPtr at = pc::Far(ref, 0);
  if (player::PatternInEms(ref)) {
    // An EMS page holds several patterns, so the slot picks one: slot 3 of 1000-byte patterns
    // starts at offset 3000. The page stays mapped afterwards.
    Map(player::PatternHandle, player::PatternEmsPage(ref), 0);
    at = pc::Far(pc::kEmsFrameSegment, uint16_t(player::PatternEmsSlot(ref) * bytes));
  }
  const uint8_t* p = pc::Ptr(at);
  return std::vector<uint8_t>(p, p + bytes);
}

std::vector<uint8_t> SampleBytes(int instrument, uint32_t count) {
  const player::SampleSegmentWord where = player::InstrumentSampleSegment(instrument);
  if (where == 0) return {};
  pc::FarPtr at = pc::Far(where, 0);
  if (player::SampleInEms(where)) {
    // Four consecutive logical pages fill the 64 KB frame, so the sample reads as one run from
    // offset 0. This replaces whatever the frame showed before.
    for (uint8_t j = 0; j < 4; ++j) Map(player::SampleHandle, uint16_t(player::SampleEmsPage(where) + j), j);
    at = pc::Far(pc::kEmsFrameSegment, 0);
  }
  std::vector<uint8_t> bytes(count);
  pc::CopyFromMemory(at, bytes);
  return bytes;
}

}  // namespace loader_test
