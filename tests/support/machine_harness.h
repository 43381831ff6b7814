// A booted virtual PC for the loader's tests: a drive in a temporary
// directory, the EMS service and the player started, the console kept, and
// ways to look at the DOS arena, the EMS handles and the loaded patterns and
// samples from inside the program.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/machine.h"
#include "support/scratch_dir.h"
#include "support/test_host.h"

namespace loader_test {

// A temporary directory that is the machine's drive.
class Drive {
 public:
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const;
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  support::ScratchDir dir_{"loader_test"};
};

struct Machine {
  bool ems = true;
  int emsPages = 256;
  uint8_t emsVersion = 0x40;
};

inline Machine WithoutEms() {
  Machine m;
  m.ems = false;
  return m;
}

inline Machine WithEms(int pages, uint8_t version = 0x40) {
  Machine m;
  m.emsPages = pages;
  m.emsVersion = version;
  return m;
}

struct Run {
  int exitCode = -1;
  std::string console;
};

// Boots, runs EmsStart and InitPlayer, then `body` inside the program; the
// exit procedures run after it.
Run RunProgram(const Drive& drive, const Machine& machine, const std::function<void()>& body);

// The result of loading one file, and the machine's state after FreeModule.
struct Loaded {
  bool ok = false;
  int16_t error = 0;                        // LoadError
  int exitCode = -1;
  std::string console;
  uint32_t dosFreeBefore = 0;               // free DOS paragraphs before the load
  uint32_t dosFreeAfter = 0;                // ... and after FreeModule
  int handlesAfter = -1;                    // EMS handles open after FreeModule
  bool Clean() const { return dosFreeAfter == dosFreeBefore && handlesAfter == 0; }
};

// Puts `file` on a drive as TEST.S3M, loads `name`, runs `inspect` on the
// loaded (or refused) module, then frees it.
Loaded LoadFile(const std::vector<uint8_t>& file, const Machine& machine = {},
                const std::function<void()>& inspect = {}, const std::string& name = "TEST.S3M");

// Inside the program:
uint16_t LargestDosBlock();                 // paragraphs DOS could give now in one block
uint32_t FreeDosParagraphs();               // paragraphs DOS could give now in all
std::vector<uint8_t> PatternCells(int index);   // the unpacked pattern, wherever it lies
std::vector<uint8_t> SampleBytes(int instrument, uint32_t count);   // from the start of its place

}  // namespace loader_test
