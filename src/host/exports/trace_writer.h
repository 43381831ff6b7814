// The machine's trace as a file: one tab-separated line per event, kept to
// the ports and the stretch of time asked for, status polls folded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/exports/part_file.h"
#include "pc/trace.h"

namespace host {

struct PortRange {
  uint16_t first = 0;
  uint16_t last = 0;   // inclusive
  friend bool operator==(const PortRange&, const PortRange&) = default;
};

// "20-21,40-43,3DA": hex ports and inclusive ranges, separated by commas.
// Nothing for anything else (an empty item, a range that runs backwards, a
// port beyond FFFFh).
std::optional<std::vector<PortRange>> ParsePortRanges(std::string_view text);

struct TraceRequest {
  std::filesystem::path file;
  std::vector<PortRange> ports;    // port events kept; empty: every port
  pc::Time from = 0;               // events at or after this time
  std::optional<pc::Time> until;   // and before this one
  bool foldPolls = false;          // runs of identical reads of one port become one line
};

// Appends one event's line, its line break included; `repeats` above 1 marks
// a folded run of reads.
void AppendTraceLine(std::string& out, const pc::TraceEvent& event, uint64_t repeats = 1);

class TraceWriter : public pc::TraceSink {
 public:
  explicit TraceWriter(TraceRequest request);
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter() override;

  // Creates the file; false with `error` when it cannot be written.
  bool Open(std::string& error);
  void Record(const pc::TraceEvent& event) override;
  // Writes what is held back and closes, and the file appears under its
  // name; false with `error` (and no file) if any write failed.
  bool Close(std::string& error);
  // Closes and leaves no file: the run was cut short.
  void Discard();
  const std::filesystem::path& File() const { return request_.file; }
  bool InPlace() const { return file_.InPlace(); }

 private:
  bool Wanted(const pc::TraceEvent& event) const;
  void Write(const pc::TraceEvent& event, uint64_t repeats);
  void Flush();

  TraceRequest request_;
  PartFile file_;
  size_t flushBytes_ = 0;               // the buffer goes to the file when it holds this much
  std::string buffer_;                  // lines not yet handed to the file
  std::optional<pc::TraceEvent> held_;  // a read whose run of repeats may go on
  uint64_t heldRepeats_ = 0;            // how many reads the held one stands for
};

}  // namespace host
