// The EMS service: detection, the handle record and the clean-up at the end.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ems/ems.h"
#include "ems/handle_list.h"
#include "pc/cpu.h"
#include "pc/emulated_ems.h"
#include "pc/machine.h"
#include "rt/runtime.h"

namespace {

// Boots an emulated machine, starts the EMS service inside a running program and then runs the
// test's body there, so checks on the service's globals and on the heap happen while the program
// is alive. Booting comes first, since the configuration decides whether a manager is found. What
// must hold after the program's exit clean-up is checked once the run has returned.
int OnMachine(pc::Config config, const std::function<void()>& body) {
  pc::Boot(config);
  return rt::RunProgram([&] {
    ems::EmsStart();
    body();
  });
}

// Follows the linked list in emulated memory. A node holds the handle at offset 0, the next node's
// offset at +2 and its segment at +4; a null pointer ends the list. The newest handle comes first.
std::vector<uint16_t> RecordedHandles() {
  std::vector<uint16_t> handles;
  for (pc::FarPtr node = ems::EmsHandleList; !node.IsNull();
       node = pc::Far(pc::PeekW(node.segment, uint16_t(node.offset + 4)),
                      pc::PeekW(node.segment, uint16_t(node.offset + 2)))) {
    handles.push_back(pc::PeekW(node.segment, node.offset));
  }
  return handles;
}

TEST(EmsService, FindsTheManagerItsVersionAndFrame) {
  struct Case {
    bool ems;
    uint8_t bcd;
    double version;
  } cases[] = {{true, 0x40, 4.0}, {true, 0x32, 3.2}, {false, 0x40, 0.0}};
  // The version is packed BCD, so 0x32 reads as 3.2. Without a manager it must be 0, whatever the
  // configuration says.
  for (const Case& c : cases) {
    pc::Config config;
    config.ems = c.ems;
    config.emsVersion = c.bcd;
    OnMachine(config, [&] {
      EXPECT_EQ(ems::EmsPresent, c.ems);
      EXPECT_DOUBLE_EQ(ems::EmsVersion, c.version);
      if (c.ems) {
        EXPECT_EQ(ems::EmsPageFrame, 0xE000);
        // The fourth 16 KB page starts 3 * 0x400 paragraphs above the frame: 0xE000 + 0xC00 =
        // 0xEC00.
        EXPECT_EQ(ems::EmsPhysicalPages[3], pc::Far(0xEC00, 0));
      }
    });
  }
}

TEST(EmsService, RecordsHandlesUntilReleasedEvenWhenTheManagerRefuses) {
  OnMachine(pc::Config{}, [] {
    const uint16_t first = ems::EmsAllocate(1);
    // Measured after the first allocation, so the later comparison covers just the second handle's
    // node.
    const uint32_t heapBefore = rt::MemAvail();
    const uint16_t second = ems::EmsAllocate(2);
    EXPECT_EQ(RecordedHandles(), (std::vector<uint16_t>{second, first}));
    EXPECT_TRUE(ems::EmsRelease(second));
    EXPECT_EQ(RecordedHandles(), std::vector<uint16_t>{first});
    EXPECT_EQ(rt::MemAvail(), heapBefore);

    EXPECT_EQ(ems::EmsAllocate(9999), ems::kNoHandle);
    EXPECT_EQ(ems::EmsStatus, pc::ems_status::kMorePagesThanExist);
    EXPECT_EQ(RecordedHandles(), std::vector<uint16_t>{first});

    // A handle the manager no longer knows still leaves the record.
    ASSERT_TRUE(ems::RecordHandle(0x99));
    EXPECT_FALSE(ems::EmsRelease(0x99));
    EXPECT_EQ(ems::EmsStatus, pc::ems_status::kInvalidHandle);
    EXPECT_EQ(RecordedHandles(), std::vector<uint16_t>{first});
  });
}

TEST(EmsService, MapsPagesAndReportsTheStatus) {
  OnMachine(pc::Config{}, [] {
    const uint16_t h = ems::EmsAllocate(2);
    EXPECT_EQ(ems::EmsFreePages(), 254);
    EXPECT_TRUE(ems::EmsMapPage(h, 1, 3));
    // A handle of two pages has logical pages 0 and 1, so 2 is one past the end.
    EXPECT_FALSE(ems::EmsMapPage(h, 2, 0));
    EXPECT_EQ(ems::EmsStatus, pc::ems_status::kInvalidLogicalPage);
  });
}

std::vector<uint16_t> releasedAtEnd;
pc::FarPtr managerEntry;

TEST(EmsService, TheEndReleasesTheRecordedHandlesNewestFirst) {
  releasedAtEnd.clear();
  pc::Boot(pc::Config{});
  // Watch the releases on their way to the manager.
  managerEntry = pc::GetVector(0x67);
  // Function 45h releases the handle in DX. The watch notes it and passes the call on to the saved
  // entry, so the manager still frees the pages.
  pc::SetVector(0x67, pc::RegisterNative("release watch", [](pc::Regs& r) {
    if (r.ah() == 0x45) releasedAtEnd.push_back(r.dx);
    pc::CallInterruptHandler(managerEntry, r);
  }));
  std::vector<uint16_t> allocated;
  rt::RunProgram([&] {
    ems::EmsStart();
    for (int i = 0; i < 3; ++i) allocated.push_back(ems::EmsAllocate(1));
    // Nothing is released by hand, so the watched releases come from the program's end.
    rt::Halt(0);
  });
  EXPECT_EQ(releasedAtEnd, (std::vector<uint16_t>{allocated[2], allocated[1], allocated[0]}));
  EXPECT_EQ(pc::EmsOpenHandleCount(), 0);
}

// The loop eats the heap until its largest block is smaller than a node: with 1000 bytes left it
// asks for 992.
TEST(EmsService, AHandleWithoutHeapRoomIsHandedOutUnrecorded) {
  OnMachine(pc::Config{}, [] {
    while (rt::MaxAvail() >= ems::kHandleNodeBytes) rt::GetMem(rt::MaxAvail() > 64 ? rt::MaxAvail() - 8 : 8);
    const uint16_t h = ems::EmsAllocate(1);
    EXPECT_NE(h, ems::kNoHandle);
    EXPECT_TRUE(ems::EmsHandleList.IsNull());
  });
  EXPECT_EQ(pc::EmsOpenHandleCount(), 1) << "nothing the clean-up knows of";
}

}  // namespace
