// Screen pages, the DAC with its fade by level, and the retrace wait, on a
// booted machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/vga_card.h"
#include "rt/runtime.h"
#include "vga/screen.h"

namespace {

// Boots a fresh headless machine and runs `body` as its program.
void OnMachine(const std::function<void()>& body) {
  pc::Boot(pc::Config{});
  // A failed ASSERT inside the body returns from the body alone, so GoogleTest records that
  // failure separately. This line catches a program that ends with another exit code.
  ASSERT_EQ(rt::RunProgram(body), 0);
}

TEST(ScaleComponent, TruncatesTheProductDividedBy63) {
  struct Case {
    uint8_t component, level, scaled;
  };
  // The product needs more than eight bits and the fraction is dropped: 40 * 50 = 2000, and 2000 /
  // 63 gives 31. Level 63 leaves a component unchanged.
  for (const Case& c : {Case{1, 62, 0}, Case{63, 32, 32}, Case{63, 63, 63}, Case{37, 63, 37}, Case{37, 0, 0},
                        Case{40, 50, 31}, Case{62, 1, 0}, Case{63, 1, 1}}) {
    EXPECT_EQ(vga::ScaleComponent(c.component, c.level), c.scaled)
        << int(c.component) << " at level " << int(c.level);
  }
}

TEST(Palette, LevelScalesEveryEntryOfTheStore) {
  // The modulo keeps the values within the DAC's 0 to 63. The store is filled before the boot and
  // has to survive it.
  for (size_t i = 0; i < vga::Palette.size(); ++i) vga::Palette[i] = uint8_t((i * 7) % 64);
  OnMachine([] {
    vga::SetPaletteLevel(63);
    const pc::VgaFrame full = pc::CaptureFrame();
    vga::SetPaletteLevel(32);
    const pc::VgaFrame half = pc::CaptureFrame();
    vga::SetPaletteLevel(0);
    const pc::VgaFrame black = pc::CaptureFrame();
    // All three captures are compared with the store after the last level change, so scaling must
    // not alter the store itself. For example, 40 at level 32 is 1280 / 63 = 20.
    for (size_t i = 0; i < 768; ++i) {
      ASSERT_EQ(full.dac[i], vga::Palette[i]) << i;
      ASSERT_EQ(half.dac[i], vga::Palette[i] * 32 / 63) << i;
      ASSERT_EQ(black.dac[i], 0) << i;
    }
  });
}

TEST(Palette, FadingTheFirstEntriesLeavesTheRest) {
  vga::Palette.fill(63);
  OnMachine([] {
    vga::SetPaletteEntry(64, 10, 20, 30);
    // The count 64 covers entries 0 to 63, so the two entries read below lie on either side of the
    // boundary.
    vga::SetPaletteEntriesAtLevel(64, 0);
    uint8_t r = 0, g = 0, b = 0;
    vga::GetPaletteEntry(63, r, g, b);
    EXPECT_EQ(r + g + b, 0);
    vga::GetPaletteEntry(64, r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
  });
}

TEST(Retrace, ACallDuringARetraceWaitsForTheNextOne) {
  OnMachine([] {
    // Returns with the retrace still running, which puts the second call inside one.
    vga::WaitRetrace();
    ASSERT_TRUE(pc::InVerticalRetrace());
    const uint64_t frame = pc::LastFrame().number;
    EXPECT_LT(pc::Now() - pc::LastFrame().time, 100 * pc::kMicrosecond);

    vga::WaitRetrace();
    EXPECT_TRUE(pc::InVerticalRetrace());
    // The same number would mean the call returned at once, and a higher one that it missed a
    // retrace.
    EXPECT_EQ(pc::LastFrame().number, frame + 1);
    EXPECT_LT(pc::Now() - pc::LastFrame().time, 100 * pc::kMicrosecond);
  });
}

TEST(Pages, AllocateClearsAndCopyReachesTheScreen) {
  OnMachine([] {
    // Leave old bytes on the heap where the page will go.
    const pc::FarPtr mark = rt::Mark();
    const pc::FarPtr used = rt::GetMem(vga::kPageBytes);
    std::fill_n(pc::Ptr(used), vga::kPageBytes, uint8_t(0xA5));
    rt::Release(mark);

    const vga::ScreenPage page = vga::AllocatePage();
    ASSERT_EQ(vga::PagePixels(page), pc::Ptr(page, 0));
    uint8_t* pixels = vga::PagePixels(page);
    EXPECT_TRUE(std::all_of(pixels, pixels + vga::kPageBytes, [](uint8_t p) { return p == 0; }));

    // The pattern also gives ClearPage something to erase on the screen later.
    for (uint32_t i = 0; i < vga::kPageBytes; ++i) pixels[i] = uint8_t(i * 13);
    const pc::Time before = pc::Now();
    vga::CopyPage(page, vga::VgaSegment);
    // Display memory is written at bus speed, not for free.
    EXPECT_GE(pc::Now() - before, pc::Time(vga::kPageBytes) * pc::kDisplayByteCost);
    EXPECT_TRUE(std::equal(pixels, pixels + vga::kPageBytes, pc::Ptr(vga::VgaSegment, 0)));

    vga::ClearPage(vga::VgaSegment);
    const uint8_t* screen = pc::Ptr(vga::VgaSegment, 0);
    EXPECT_TRUE(std::all_of(screen, screen + vga::kPageBytes, [](uint8_t p) { return p == 0; }));
  });
}

}  // namespace
