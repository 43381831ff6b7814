// Where patterns and samples go: EMS pages while they last, DOS blocks
// otherwise, and the names the EMS handles get.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "player/internal/instrument.h"
#include "player/internal/loader.h"
#include "player/internal/module.h"
#include "player/internal/placement.h"
#include "player/player.h"
#include "support/machine_harness.h"
#include "support/s3m_builder.h"

namespace {

using loader_test::LoadFile;
using loader_test::WithEms;

// The number i shifts the notes: channel 0 of row r holds 40h + (r + i) % 12. Neighbouring
// patterns therefore differ, and a mixed-up slot shows in the first byte.
s3m_test::Module Patterns(int count, int channels) {
  s3m_test::Module m;
  m.channels = s3m_test::Module::MakeChannels(channels);
  // Notes in the first channels only: 32 busy channels would not fit a packed pattern.
  for (int i = 0; i < count; ++i) m.patterns.push_back(s3m_test::BusyPattern(std::min(channels, 8), i));
  return m;
}

// Copies the entries, as the checks run after the program has ended; call it while the module is
// loaded.
std::vector<player::PatternRef> Refs(int count) {
  return std::vector<player::PatternRef>(player::PatternTable.begin(), player::PatternTable.begin() + count);
}

// A pattern takes 64 * channels * 5 bytes and never straddles a page of 16,384. Four channels give
// 1280 bytes, so 12 fit and 30 patterns need 3 pages; 32 channels give 10,240, so one fits. With 3
// pages in all, one goes to the map save and two hold 24 patterns, leaving numbers 24 to 29 to
// DOS.
TEST(PatternPlacement, PacksPatternsIntoPagesInNumberOrder) {
  struct Case {
    const char* what;
    int channels, patterns, emsPages;
    uint8_t perPage;
    int patternPages;   // pages of the pattern handle
    int inEms;          // patterns 0 .. inEms - 1 in EMS, the rest in DOS blocks
  } cases[] = {
      {"4 channels, plenty of pages", 4, 30, 256, 12, 3, 30},
      {"4 channels, two pages left after the map-save page", 4, 30, 3, 12, 2, 24},
      {"32 channels", 32, 3, 256, 1, 3, 3},
  };
  for (const Case& c : cases) {
    std::vector<player::PatternRef> refs;
    uint8_t perPage = 0;
    int pages = 0;
    std::vector<std::vector<uint8_t>> cells;
    const auto loaded = LoadFile(s3m_test::Build(Patterns(c.patterns, c.channels)), WithEms(c.emsPages), [&] {
      refs = Refs(c.patterns);
      perPage = player::PatternsPerPage;
      pages = pc::EmsHandlePageCount(player::PatternHandle);
      for (int p = 0; p < c.patterns; ++p) cells.push_back(loader_test::PatternCells(p));
    });
    ASSERT_TRUE(loaded.ok) << c.what << " " << loaded.error;
    EXPECT_TRUE(loaded.Clean()) << c.what;
    EXPECT_EQ(perPage, c.perPage) << c.what;
    EXPECT_EQ(pages, c.patternPages) << c.what;
    for (int p = 0; p < c.patterns; ++p) {
      if (p < c.inEms) {
        // With 12 to a page, pattern 13 is slot 1 of page 1.
        EXPECT_EQ(refs[p], player::EmsPatternRef(uint8_t(p / c.perPage), uint8_t(p % c.perPage))) << c.what << p;
      } else {
        // A DOS reference is a segment in conventional memory, which ends at A000h; 0 would mean
        // an absent pattern.
        EXPECT_LT(refs[p], 0xA000) << c.what << p;
        EXPECT_GT(refs[p], 0) << c.what << p;
      }
      // Every pattern's own notes, whichever page or block it shares.
      EXPECT_EQ(cells[p][0], 0x40 + p % 12) << c.what << p;
      // Row 63 as well as row 0, so that a neighbour written over either end of the pattern is
      // noticed.
      EXPECT_EQ(cells[p][size_t(63 * c.channels * 5)], 0x40 + (63 + p) % 12) << c.what << p;
    }
  }
}

// The guard area is 1024 bytes: 15,360 + 1024 fills one page exactly and one byte more needs a
// second. An empty sample still takes a page for its guard area, and 64,511 + 1024 = 65,535 just
// stays within four.
TEST(SamplePlacement, PagesPerSampleIncludeTheGuardArea) {
  EXPECT_EQ(player::SamplePages(0), 1);
  EXPECT_EQ(player::SamplePages(15360), 1);
  EXPECT_EQ(player::SamplePages(15361), 2);
  EXPECT_EQ(player::SamplePages(64511), 4);
}

// With the guard area the samples need 3, 3, 1 and 2 pages, nine together. Given four, the first
// takes pages 0 to 2, the second finds one left and goes to DOS, the third takes page 3, and
// nothing remains for the fourth. A sample is never split between EMS and DOS, and one that is
// refused does not stop later ones from being tried.
TEST(SamplePlacement, SamplesThatNoLongerFitGoToDosAndSmallerOnesStillToEms) {
  s3m_test::Module m = Patterns(1, 4);
  for (size_t size : {40000u, 40000u, 15360u, 15361u}) m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(size)));
  struct Case {
    int emsPages;   // one for the map save, one for the pattern, the rest for samples
    std::vector<int> emsPage;   // per sample: its first EMS page, or -1 for a DOS block
  } cases[] = {
      {2 + 9, {0, 3, 6, 7}},
      {2 + 4, {0, -1, 3, -1}},
      {2 + 2, {-1, -1, 0, -1}},
  };
  for (const Case& c : cases) {
    std::vector<player::SampleSegmentWord> where(4);
    std::vector<std::vector<uint8_t>> bytes;
    const auto loaded = LoadFile(s3m_test::Build(m), WithEms(c.emsPages), [&] {
      // Instruments are numbered from 1, the vectors here from 0.
      for (int n = 1; n <= 4; ++n) {
        where[n - 1] = player::InstrumentSampleSegment(n);
        bytes.push_back(loader_test::SampleBytes(n, uint32_t(m.instruments[n - 1].data.size())));
      }
    });
    ASSERT_TRUE(loaded.ok) << c.emsPages << " " << loaded.error;
    EXPECT_TRUE(loaded.Clean());
    for (int i = 0; i < 4; ++i) {
      if (c.emsPage[i] >= 0) {
        // Sample places in EMS are F000h plus the first page within the sample handle, clear of
        // any DOS segment below A000h.
        EXPECT_EQ(where[i], 0xF000 + c.emsPage[i]) << c.emsPages << " sample " << i;
      } else {
        EXPECT_LT(where[i], 0xA000) << c.emsPages << " sample " << i;
      }
      EXPECT_EQ(bytes[i], m.instruments[i].data) << c.emsPages << " sample " << i;
    }
  }
}

// A single page is not enough either: the map save would use it up and leave none for a pattern,
// so even that handle must not be taken.
TEST(EmsUse, WithoutEnoughPagesEverythingIsInDosAndNoHandleIsTaken) {
  s3m_test::Module m = Patterns(2, 4);
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(100)));
  for (const auto& machine : {loader_test::WithoutEms(), WithEms(1), WithEms(0)}) {
    // Starts at -1 so that the 0 expected below proves the count was really read.
    int handles = -1;
    std::vector<uint16_t> places;
    const auto loaded = LoadFile(s3m_test::Build(m), machine, [&] {
      handles = pc::EmsOpenHandleCount();
      places = {player::PatternTable[0], player::PatternTable[1], player::InstrumentSampleSegment(1)};
    });
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(handles, 0);
    for (uint16_t place : places) {
      EXPECT_GT(place, 0);
      EXPECT_LT(place, 0xA000);
    }
  }
}

// The version byte has the major number in its high digit: 40h is 4.0, 32h is 3.2. Handle names
// exist only from EMS 4.0, so under 3.2 the same three handles are opened but stay nameless.
TEST(EmsUse, HandlesAreNamedFromVersionFourOn) {
  s3m_test::Module m = Patterns(1, 4);
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(100)));
  for (uint8_t version : {uint8_t(0x40), uint8_t(0x32)}) {
    std::vector<std::string> names;
    int handles = 0;
    const auto loaded = LoadFile(s3m_test::Build(m), WithEms(16, version), [&] {
      handles = pc::EmsOpenHandleCount();
      names = {pc::EmsHandleName(player::PatternHandle), pc::EmsHandleName(player::MapSaveHandle),
               pc::EmsHandleName(player::SampleHandle)};
    });
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(handles, 3);
    if (version == 0x40) {
      EXPECT_EQ(names, (std::vector<std::string>{"Pattern", "saveMAP", "Samples"}));
    } else {
      EXPECT_EQ(names, (std::vector<std::string>{"", "", ""}));
    }
    EXPECT_TRUE(loaded.Clean());
  }
}

// Kept outside the test because the replacement handler captures nothing and still has to reach
// the old vector.
pc::FarPtr managerEntry;

TEST(EmsUse, AFailedMappingIsReportedAndTheLoadGoesOn) {
  s3m_test::Module m = Patterns(2, 4);
  // 20,000 + 1024 bytes exceed one page, so this sample takes two mappings.
  m.instruments.push_back(s3m_test::Sampled(s3m_test::Ramp(20000)));
  loader_test::Drive drive;
  drive.Put("TEST.S3M", s3m_test::Build(m));
  bool loaded = false;
  const auto run = loader_test::RunProgram(drive, {}, [&] {
    // Must be read before the vector is replaced, or the handler would pass calls on to itself.
    managerEntry = pc::GetVector(0x67);
    pc::SetVector(0x67, pc::RegisterNative("refuse mappings", [](pc::Regs& r) {
      // Only function 44h, mapping a page, fails; the others reach the real manager, so handles
      // are still allocated and released.
      if (r.ah() == 0x44) return r.set_ah(pc::ems_status::kInternalError);
      pc::CallInterruptHandler(managerEntry, r);
    }));
    loaded = player::LoadModule("TEST.S3M");
  });
  EXPECT_TRUE(loaded);
  // One mapping per pattern, two for the sample's pages.
  EXPECT_EQ(run.console, "<EMS-ERROR><EMS-ERROR><EMS-ERROR><EMS-ERROR>");
}

}  // namespace
