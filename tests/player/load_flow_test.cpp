// The load as a whole: finding the file, the order in which items are read,
// ESC, loading again, and what every kind of end leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "ems/ems.h"
#include "intro/fatal_error.h"
#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "player/internal/control.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

using loader_test::LoadFile;
using s3m_test::ItemKind;

// Both samples and both patterns differ in content, so a test can tell when items are swapped. The
// second sample loops from 10 to 1500, short of its 2000 bytes, which lets a test see what is
// stored after the loop's end.
s3m_test::Module TwoOfEach() {
  s3m_test::Module m;
  m.instruments = {s3m_test::Sampled(s3m_test::Ramp(3000, 1)), s3m_test::Looped(s3m_test::Ramp(2000, 2), 10, 1500)};
  m.patterns = {s3m_test::BusyPattern(4, 0), s3m_test::BusyPattern(4, 1)};
  m.orders = {0, 1};
  return m;
}

// The second try replaces the extension instead of adding one: test.mod is not on the drive, yet
// its load succeeds through TEST.S3M. TEST.S3M.BAK finds nothing either way, and an empty name is
// reported as a file that cannot be opened.
TEST(LoadModule, TriesTheNameThenTheNameWithTheS3mExtension) {
  struct Case {
    const char* name;
    int16_t code;
  } cases[] = {
      {"TEST.S3M", player::kNoError}, {"test.s3m", player::kNoError}, {"test.mod", player::kNoError},
      {"TEST", player::kNoError},     {"C:\\TEST.XM", player::kNoError}, {"TEST.S3M.BAK", player::kCannotOpen},
      {"OTHER.S3M", player::kCannotOpen}, {"", player::kCannotOpen},
  };
  const std::vector<uint8_t> file = s3m_test::Build(TwoOfEach());
  for (const Case& c : cases) {
    const auto loaded = LoadFile(file, {}, {}, c.name);
    EXPECT_EQ(loaded.error, c.code) << c.name;
    EXPECT_TRUE(loaded.Clean()) << c.name;
  }
}

// Counts the files the loader opens, to see the passes it makes.
int opens = 0;
// The INT 21h handler that was installed before a watch. Each watch in this file passes its calls
// on to it, so DOS keeps working while it is being observed.
pc::FarPtr dosEntry;

// Has to run inside RunProgram and before the load, because it hooks the interrupt vector of the
// running machine.
void WatchOpens() {
  opens = 0;
  // Saved before the vector is replaced; read afterwards, it would name the watch itself and the
  // call would never reach DOS.
  dosEntry = pc::GetVector(0x21);
  pc::SetVector(0x21, pc::RegisterNative("open watch", [](pc::Regs& r) {
    // AH = 3Dh is the DOS call that opens a file.
    if (r.ah() == 0x3D) ++opens;
    pc::CallInterruptHandler(dosEntry, r);
  }));
}

TEST(LoadModule, SamplesBetweenTheHeadersWaitForASecondPassWithEms) {
  s3m_test::Module m = TwoOfEach();
  // Each sample directly follows its own header, so a loader that wants all headers before it
  // places samples in EMS has to come back for them.
  m.order = {{ItemKind::Instrument, 0}, {ItemKind::Sample, 0}, {ItemKind::Pattern, 0},
             {ItemKind::Instrument, 1}, {ItemKind::Sample, 1}, {ItemKind::Pattern, 1}};
  const std::vector<uint8_t> file = s3m_test::Build(m);
  for (bool ems : {true, false}) {
    std::vector<uint8_t> first, second;
    std::vector<player::SampleSegmentWord> where;
    int opensDuringLoad = 0;
    loader_test::Drive drive;
    drive.Put("TEST.S3M", file);
    const auto run = loader_test::RunProgram(drive, ems ? loader_test::Machine{} : loader_test::WithoutEms(), [&] {
      WatchOpens();
      ASSERT_TRUE(player::LoadModule("TEST.S3M")) << player::LoadError;
      // Copied out inside the program, next to the load, and compared once the run is over.
      opensDuringLoad = opens;
      first = loader_test::SampleBytes(1, 3000);
      // Reads 1024 bytes past the loop's end at 1500, to reach what the loader stores there for
      // the mixer.
      second = loader_test::SampleBytes(2, 1500 + 1024);
      where = {player::InstrumentSampleSegment(1), player::InstrumentSampleSegment(2)};
      // The first cell byte is 0x40 plus the pattern's second builder argument, so it shows that
      // each pattern landed under its own number.
      EXPECT_EQ(loader_test::PatternCells(0)[0], 0x40);
      EXPECT_EQ(loader_test::PatternCells(1)[0], 0x41);
    });
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(first, m.instruments[0].data) << ems;
    EXPECT_TRUE(std::equal(second.begin(), second.begin() + 1500, m.instruments[1].data.begin())) << ems;
    // The byte at the loop's end is a copy of the one at the loop's start, index 10, so that
    // playing on past 1500 continues the loop without a jump.
    EXPECT_EQ(second[1500], m.instruments[1].data[10]) << ems;
    EXPECT_EQ(player::SampleInEms(where[0]), ems);
    EXPECT_EQ(player::SampleInEms(where[1]), ems);
    // The first open, the reopen after the tables, and the second pass's.
    EXPECT_EQ(opensDuringLoad, ems ? 3 : 2);
  }
}

// The codes are raw keyboard scan codes, a press followed by its release with the top bit set:
// 0x01 and 0x81 are ESC.
TEST(LoadModule, EscStopsTheLoadAndLeavesNothingAllocated) {
  const std::vector<uint8_t> file = s3m_test::Build(TwoOfEach());
  struct Case {
    std::vector<uint8_t> keys;
    int16_t code;
    const char* console;
  } cases[] = {
      {{0x01, 0x81}, player::kLoadCancelled,
       " Somethings going wrong with loading ? Or why do you pressed <ESC> ?\n If loading error - please report me.\n"},
      {{0x1E, 0x9E, 0x3B, 0xBB}, player::kNoError, ""},   // A and F1 are read and ignored
  };
  // Run with and without EMS because the items then live in different memory, and a cancelled load
  // has to give back both kinds.
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    for (const Case& c : cases) {
      loader_test::Drive drive;
      drive.Put("TEST.S3M", file);
      uint32_t dosBefore = 0, dosAfter = 0;
      // Starts at -1 so that a program ending before the count is taken cannot pass for the
      // expected 0.
      int handles = -1;
      bool ok = false;
      int16_t error = 0;
      const auto run = loader_test::RunProgram(drive, machine, [&] {
        dosBefore = loader_test::FreeDosParagraphs();
        // Queued before the load starts, so the key is already waiting at the loader's first test.
        pc::KeyboardReceive(c.keys);
        ok = player::LoadModule("TEST.S3M");
        error = player::LoadError;
        // Called after a cancelled load as well, so it must cope with having no module to free. In
        // the case that succeeds, it is what returns the memory.
        player::FreeModule();
        dosAfter = loader_test::FreeDosParagraphs();
        handles = pc::EmsOpenHandleCount();
        EXPECT_FALSE(rt::KeyPressed()) << "every key was taken";
      });
      EXPECT_EQ(ok, c.code == player::kNoError);
      EXPECT_EQ(error, c.code);
      EXPECT_EQ(run.console, c.console);
      EXPECT_EQ(dosAfter, dosBefore);
      EXPECT_EQ(handles, 0);
    }
  }
}

TEST(LoadModule, LoadingAgainFreesTheModuleFirst) {
  s3m_test::Module small = TwoOfEach();
  small.patterns.resize(1);
  // Shortened together with the patterns, so that no order names the pattern that was removed.
  small.orders = {0};
  small.title = "second";
  loader_test::Drive drive;
  drive.Put("ONE.S3M", s3m_test::Build(TwoOfEach()));
  drive.Put("TWO.S3M", s3m_test::Build(small));
  loader_test::RunProgram(drive, {}, [&] {
    const uint32_t dosBefore = loader_test::FreeDosParagraphs();
    ASSERT_TRUE(player::LoadModule("ONE"));
    // Serves as the yardstick for the second load: handles left over from the first module would
    // push the count above it. TWO has one pattern less and still needs the same number, so
    // patterns do not take a handle each.
    const int handlesOfOne = pc::EmsOpenHandleCount();
    ASSERT_TRUE(player::LoadModule("TWO"));
    EXPECT_EQ(pc::EmsOpenHandleCount(), handlesOfOne);
    EXPECT_EQ(player::ModuleInfo.Title, "second");
    EXPECT_EQ(player::PatternTable[1], 0) << "nothing of the first module is left";
    // The old module is released even when the new file cannot be found. After this failed call
    // nothing is loaded, and both DOS memory and EMS are back to where they began.
    EXPECT_FALSE(player::LoadModule("NONE"));
    EXPECT_FALSE(player::ModuleLoaded);
    EXPECT_EQ(loader_test::FreeDosParagraphs(), dosBefore);
    EXPECT_EQ(pc::EmsOpenHandleCount(), 0);
  });
}

// The program may end in the middle of a load (a quit, a run-time error) or
// with a module still loaded: the exit procedures give the EMS pages back.
TEST(LoadModule, EveryEndReleasesTheHandles) {
  const std::vector<uint8_t> file = s3m_test::Build(TwoOfEach());
  // The quit comes at the read after this many: with 3, the fourth read requests it. The values
  // spread the end over different stages of the load, and -1 lets the load finish.
  for (int readsBeforeTheEnd : {3, 6, 9, -1}) {
    loader_test::Drive drive;
    drive.Put("TEST.S3M", file);
    // Static so that the interrupt handler, which captures nothing, can reach it. It needs the
    // assignment below on every round, since a static is initialized only once.
    static int readsLeft;
    readsLeft = readsBeforeTheEnd;
    const auto run = loader_test::RunProgram(drive, {}, [&] {
      dosEntry = pc::GetVector(0x21);
      pc::SetVector(0x21, pc::RegisterNative("quit watch", [](pc::Regs& r) {
        // AH = 3Fh is the DOS read. The counter falls to -1 when the quit is requested and the
        // check for >= 0 then stops it, so the request is made once.
        if (r.ah() == 0x3F && readsLeft >= 0 && readsLeft-- == 0) pc::RequestQuit(5);
        pc::CallInterruptHandler(dosEntry, r);
      }));
      const bool loaded = player::LoadModule("TEST.S3M");
      EXPECT_TRUE(loaded);
      // Ends the program with the module still loaded and no call to FreeModule, leaving the
      // release to the exit procedures.
      if (readsBeforeTheEnd < 0) rt::Halt(7);
    });
    EXPECT_EQ(run.exitCode, readsBeforeTheEnd < 0 ? 7 : 5) << readsBeforeTheEnd;
    // Counted after RunProgram has returned, when the exit procedures have had their turn.
    EXPECT_EQ(pc::EmsOpenHandleCount(), 0) << readsBeforeTheEnd;
  }
}

// A header cut short after its word 14 leaves the file's bytes there; the
// release must not take them for a block of its own.
TEST(LoadModule, AHeaderCutShortFreesNoBlockItsBytesName) {
  s3m_test::Module m = TwoOfEach();
  // The second instrument header comes after everything but its own sample, so cutting the file
  // there leaves all earlier items complete.
  m.order = {{ItemKind::Pattern, 0}, {ItemKind::Pattern, 1}, {ItemKind::Instrument, 0},
             {ItemKind::Sample, 0},  {ItemKind::Instrument, 1}, {ItemKind::Sample, 1}};
  std::vector<uint8_t> file = s3m_test::Build(m);
  const size_t pointers = 96 + m.orders.size();
  // The instrument pointers follow the orders, two bytes each with the low byte first, so the
  // second one is at +2. A pointer counts paragraphs of 16 bytes: 0x0120 would mean offset 0x1200.
  const size_t secondHeader = size_t(file[pointers + 2] | file[pointers + 3] << 8) * 16;
  // Keeps 20 bytes of the header, enough to include word 14 (bytes 14 and 15) but not the whole
  // header.
  file.resize(secondHeader + 20);
  for (const auto& machine : {loader_test::Machine{}, loader_test::WithoutEms()}) {
    loader_test::Drive drive;
    uint32_t dosBefore = 0, dosAfter = 0;
    int16_t error = 0;
    loader_test::RunProgram(drive, machine, [&] {
      // Word 14 of the cut header names the instrument table's own block.
      std::vector<uint8_t> named = file;
      // The segment is only known while the program runs, which is why the file is completed and
      // put on the drive in here.
      named[secondHeader + 14] = uint8_t(player::InstrumentTableSegment);
      named[secondHeader + 15] = uint8_t(player::InstrumentTableSegment >> 8);
      drive.Put("TEST.S3M", named);
      dosBefore = loader_test::FreeDosParagraphs();
      EXPECT_FALSE(player::LoadModule("TEST.S3M"));
      error = player::LoadError;
      // Taken without a call to FreeModule: the failed load must have cleaned up by itself. Had it
      // freed the instrument table too, this would be larger than dosBefore.
      dosAfter = loader_test::FreeDosParagraphs();
    });
    EXPECT_EQ(error, player::kFileCorrupt);
    EXPECT_EQ(dosAfter, dosBefore) << "the instrument table stays allocated";
  }
}

// Ties the loader's values to the text on screen: the module is stored with version 3.2, which two
// decimals turn into ST3.20.
TEST(LoadModule, TheDriverPrintsTheTitleLineAfterALoad) {
  s3m_test::Module m = TwoOfEach();
  m.title = "snow falls";
  loader_test::Drive drive;
  drive.Put("KELM_M12.S3M", s3m_test::Build(m));
  const auto run = loader_test::RunProgram(drive, {}, [] {
    ASSERT_TRUE(player::LoadModule("kelm_m12.s3m"));
    rt::Write(" '" + player::ModuleInfo.Title + "' loaded ... (was saved with ST" +
              rt::FormatFixed(player::ModuleInfo.TrackerVersion, 4, 2) + ")");
    rt::WriteLn();
  });
  EXPECT_EQ(run.console, " 'snow falls' loaded ... (was saved with ST3.20)\n");
}

TEST(LoadModule, AMissingModuleEndsThroughFatalError) {
  loader_test::Drive emptyDrive;
  const auto run = loader_test::RunProgram(emptyDrive, {}, [] {
    if (!player::LoadModule("kelm_m12.s3m")) intro::FatalError(player::LoadError);
  });
  EXPECT_EQ(run.exitCode, intro::kFailedExitCode);
  // Searches for the message instead of comparing the whole console, so other output around it
  // does not matter.
  EXPECT_NE(run.console.find(" File does not exist. PROGRAM HALTED."), std::string::npos) << run.console;
}

}  // namespace

namespace {

// The DOS and EMS calls of a load, in their order: "alloc N" (paragraphs),
// "free", "close" and "name".
std::vector<std::string> calls;
// The EMS driver's INT 67h handler, kept for the same passing on as dosEntry.
pc::FarPtr emsEntry;

// Notes each call before passing it on, so the list has the order in which the loader asked. BX is
// read at that point because it holds the requested paragraphs on entry, and DOS may change it
// when an allocation fails.
void WatchBlocksFilesAndNames() {
  calls.clear();
  dosEntry = pc::GetVector(0x21);
  pc::SetVector(0x21, pc::RegisterNative("block watch", [](pc::Regs& r) {
    if (r.ah() == 0x48) calls.push_back("alloc " + std::to_string(r.bx));
    if (r.ah() == 0x49) calls.push_back("free");
    if (r.ah() == 0x3E) calls.push_back("close");
    pc::CallInterruptHandler(dosEntry, r);
  }));
  emsEntry = pc::GetVector(0x67);
  pc::SetVector(0x67, pc::RegisterNative("name watch", [](pc::Regs& r) {
    // Compares all of AX, since function 53h also has a subfunction that reads a name; 01h is the
    // one that sets it.
    if (r.ax == 0x5301) calls.push_back("name");
    pc::CallInterruptHandler(emsEntry, r);
  }));
}

TEST(LoadModule, TakesOnlyItsScratchAndItemsFromDosAndNamesTheHandlesAtTheEnd) {
  std::vector<std::string> seen;
  loader_test::Drive drive;
  drive.Put("TEST.S3M", s3m_test::Build(TwoOfEach()));
  loader_test::RunProgram(drive, {}, [&] {
    WatchBlocksFilesAndNames();
    ASSERT_TRUE(player::LoadModule("TEST.S3M"));
    // Copied right after the load, so that frees and closes made when the program ends do not join
    // the list.
    seen = calls;
  });
  // The scratch (10240 bytes) is the only block: the skip buffer comes from
  // the heap, so it moves no block of the load.
  std::vector<std::string> allocs;
  // rfind with position 0 matches only at the start, so this keeps the entries that begin with
  // "alloc".
  std::copy_if(seen.begin(), seen.end(), std::back_inserter(allocs), [](const std::string& c) {
    return c.rfind("alloc", 0) == 0;
  });
  // DOS counts in paragraphs of 16 bytes: 10240 / 16 = 640.
  EXPECT_EQ(allocs, std::vector<std::string>{"alloc 640"}) << "patterns and samples are in EMS";
  // Stops the test before the iterator arithmetic below could step in front of a shorter list.
  ASSERT_GE(seen.size(), 5u);
  // The end: the file closed, the scratch given back, then the names.
  const std::vector<std::string> end(seen.end() - 5, seen.end());
  EXPECT_EQ(end, (std::vector<std::string>{"close", "free", "name", "name", "name"}));
}

}  // namespace

namespace {

// Counts reads from the second open on. The reads of the header and tables come before it and must
// not be counted.
int readsSinceReopen = 0;
int openCount = 0;

// ESC is tested after every item, an absent one too: a key waiting before
// a run of absent patterns ends the load before the headers behind them.
TEST(LoadModule, EscIsTestedAfterEveryItemAbsentOnesToo) {
  s3m_test::Module m = TwoOfEach();
  m.patterns.resize(40);
  // Covers the two patterns from TwoOfEach as well as the 38 that resize added, so no pattern has
  // data to read.
  for (auto& p : m.patterns) p.absent = true;
  loader_test::Drive drive;
  drive.Put("TEST.S3M", s3m_test::Build(m));
  int16_t error = 0;
  int reads = -1;
  loader_test::RunProgram(drive, loader_test::WithoutEms(), [&] {
    readsSinceReopen = openCount = 0;
    dosEntry = pc::GetVector(0x21);
    pc::SetVector(0x21, pc::RegisterNative("read watch", [](pc::Regs& r) {
      // AH = 3Dh opens and 3Fh reads. The open is counted first, so every read after the reopen
      // finds openCount at 2 or more.
      if (r.ah() == 0x3D) ++openCount;
      if (r.ah() == 0x3F && openCount >= 2) ++readsSinceReopen;
      pc::CallInterruptHandler(dosEntry, r);
    }));
    pc::KeyboardReceive(std::vector<uint8_t>{0x01, 0x81});
    player::LoadModule("TEST.S3M");
    error = player::LoadError;
    reads = readsSinceReopen;
  });
  EXPECT_EQ(error, player::kLoadCancelled);
  // Absent patterns cause no read, so zero shows that the key was noticed among them. Had it been
  // tested only after items that are present, an instrument header would have been read first.
  EXPECT_EQ(reads, 0) << "no instrument header was read";
}

}  // namespace
