// The trace file: each kind's line, the port ranges, the time window, the
// folding of status polls and a write that fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/exports/trace_writer.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

using pc::TraceEvent;
using pc::TraceKind;

// Sets the four members the kinds share; a test that needs registers assigns them afterwards.
TraceEvent At(pc::Time time, TraceKind kind, uint16_t where, uint32_t value) { return {time, kind, where, value}; }

// The file tests below build their expected text with this, so they check which events are written
// and in what order; only TraceLine pins the format itself.
std::string Line(const TraceEvent& event, uint64_t repeats = 1) {
  std::string line;
  AppendTraceLine(line, event, repeats);
  return line;
}

TEST(TraceLine, EachKindHasItsColumns) {
  TraceEvent interrupt = At(5, TraceKind::Int, 0x21, 0x3508);
  interrupt.bx = 0xBEEF;
  interrupt.dx = 0x0A;
  struct Case {
    TraceEvent event;
    uint64_t repeats;
    std::string line;
  };
  for (const Case& c : {
           // Ports take four hex digits; interrupt, irq and DMA channel numbers take two. The
           // repeat count is decimal and left out when it is 1. A register never set, CX here,
           // still prints as 0000.
           Case{At(1234567890, TraceKind::Out, 0x43, 0x36), 1, "1234567890\tout\t0043\t36\n"},
           Case{At(0, TraceKind::In, 0x3DA, 0x09), 1, "0\tin\t03DA\t09\n"},
           Case{At(7, TraceKind::In, 0x22E, 0xFF), 4000, "7\tin\t022E\tFF\tx4000\n"},
           Case{interrupt, 1, "5\tint\t21\tAX=3508 BX=BEEF CX=0000 DX=000A\n"},
           Case{At(9, TraceKind::Irq, 0x72, 10), 1, "9\tirq\t72\t0A\n"},
           Case{At(9, TraceKind::Eoi, 0xA0, 10), 1, "9\teoi\t00A0\t0A\n"},
           Case{At(9, TraceKind::Eoi, 0x20, pc::kNoLine), 1, "9\teoi\t0020\t--\n"},
           Case{At(9, TraceKind::Dma, 1, 1300), 1, "9\tdma\t01\t0514\n"},
       }) {
    EXPECT_EQ(Line(c.event, c.repeats), c.line);
  }
}

TEST(TracePorts, RangesParseAndBadOnesAreRefused) {
  // Both ends belong to a range, and a lone port is a range of itself: 3DA gives {0x3DA, 0x3DA}.
  EXPECT_EQ(ParsePortRanges("20-21,40-43,220-22F,3c8-3C9,3DA"),
            (std::vector<PortRange>{{0x20, 0x21}, {0x40, 0x43}, {0x220, 0x22F}, {0x3C8, 0x3C9}, {0x3DA, 0x3DA}}));
  EXPECT_EQ(ParsePortRanges("0-FFFF"), (std::vector<PortRange>{{0, 0xFFFF}}));
  // One bad item refuses the whole list, as the empty one after the comma in "20," does; 10000 is
  // one past the last port.
  for (const char* bad : {"", ",", "20,", "21-20", "10000", "20-", "-21", "0x20", "3DAh", "20 - 21", "+20"}) {
    EXPECT_FALSE(ParsePortRanges(bad)) << bad;
  }
}

class TraceFile : public testing::Test {
 protected:
  // One file a test: ctest runs them side by side.
  std::filesystem::path file = support::ProcessScratch() /
                               (std::string("trace_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".tsv");

  // Close comes before the read, as a folded run at the end has no later event to end it. A test
  // may call this twice on one path, so Open must start the file afresh.
  std::string Run(TraceRequest request) {
    request.file = file;
    TraceWriter writer(request);
    std::string error;
    EXPECT_TRUE(writer.Open(error)) << error;
    for (const TraceEvent& e : events) writer.Record(e);
    EXPECT_TRUE(writer.Close(error)) << error;
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A retrace wait's polls with an end of interrupt and the timer's tick among them.
  const std::vector<TraceEvent> events{
      At(10, TraceKind::In, 0x3DA, 0x00),  At(11, TraceKind::In, 0x3DA, 0x00), At(12, TraceKind::In, 0x3DA, 0x00),
      At(13, TraceKind::In, 0x3DA, 0x01),  At(14, TraceKind::Irq, 0x08, 0),    At(14, TraceKind::Out, 0x20, 0x20),
      At(14, TraceKind::Eoi, 0x20, 0),     At(15, TraceKind::In, 0x3DA, 0x01), At(16, TraceKind::In, 0x3DA, 0x01),
      At(17, TraceKind::Out, 0x3C9, 0x3F), At(18, TraceKind::In, 0x3DA, 0x08), At(19, TraceKind::Out, 0x3C9, 0x3F),
      At(20, TraceKind::In, 0x3DA, 0x08),
  };
};

TEST_F(TraceFile, EveryEventInOrderByDefault) {
  std::string expected;
  for (const TraceEvent& e : events) expected += Line(e);
  EXPECT_EQ(Run({}), expected);
}

TEST_F(TraceFile, PortRangesKeepTheirPortsAndEveryInterrupt) {
  TraceRequest request;
  request.ports = {{0x20, 0x21}, {0x3C8, 0x3C9}};
  // events[4], the irq, passes though its number 08 is in neither range; events[6], the eoi, goes
  // by its port, 20h.
  EXPECT_EQ(Run(request),
            Line(events[4]) + Line(events[5]) + Line(events[6]) + Line(events[9]) + Line(events[11]));
}

TEST_F(TraceFile, TheTimeWindowIncludesItsStartAndNotItsEnd) {
  TraceRequest request;
  request.from = 14;
  request.until = 16;
  // All three events at 14 are kept, and events[8], at 16, is the first one out.
  EXPECT_EQ(Run(request), Line(events[4]) + Line(events[5]) + Line(events[6]) + Line(events[7]));
}

TEST_F(TraceFile, FoldedPollsKeepTheFirstReadsTimeAndCountTheRun) {
  TraceRequest request;
  request.foldPolls = true;
  // The reads at 10 to 12 become one line at 10 with x3. events[10] and events[12] are equal, but
  // the write between them keeps them apart.
  EXPECT_EQ(Run(request), Line(events[0], 3) + Line(events[3]) + Line(events[4]) + Line(events[5]) +
                                      Line(events[6]) + Line(events[7], 2) + Line(events[9]) + Line(events[10]) +
                                      Line(events[11]) + Line(events[12]));
  request.ports = {{0x3DA, 0x3DA}};
  // Ports are filtered before folding: with the 3C9h write gone, events[10] and events[12] join as
  // x2.
  EXPECT_EQ(Run(request), Line(events[0], 3) + Line(events[3]) + Line(events[4]) + Line(events[7], 2) +
                                      Line(events[10], 2))
      << "an interrupt ends a run; a port left out does not";
}

TEST_F(TraceFile, AFileThatCannotBeWrittenIsReported) {
  TraceRequest request;
  request.file = "/no/such/dir/trace.tsv";
  TraceWriter missing(request);
  std::string error;
  EXPECT_FALSE(missing.Open(error));
  EXPECT_NE(error.find("cannot write /no/such/dir/trace.tsv"), std::string::npos) << error;

  // This device opens normally but fails writes for lack of space.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fill";
  request.file = "/dev/full";
  TraceWriter full(request);
  ASSERT_TRUE(full.Open(error)) << error;
  // The failure is expected from Close, not from Record; clearing error ensures that the message
  // found is Close's.
  for (int i = 0; i < 100000; ++i) full.Record(At(i, TraceKind::Out, 0x3C9, 0));
  error.clear();
  EXPECT_FALSE(full.Close(error));
  EXPECT_NE(error.find("cannot write /dev/full"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
