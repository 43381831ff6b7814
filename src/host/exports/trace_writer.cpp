// The machine's trace as a tab-separated file, filtered and with polls folded.
#include "host/exports/trace_writer.h"

#include <charconv>


namespace host {
namespace {

// Turns trace events into lines, gathers them in a buffer and passes that to a PartFile. Record
// filters each event and may hold back a read to count its repeats; what is let through goes to
// Write, which flushes once the buffer reaches the size Open chose. Open has to succeed first,
// since Record drops events while no file is open, and Close or Discard ends the trace.
constexpr size_t kFlushBytes = 1 << 16;
constexpr size_t kPipeFlushBytes = 1 << 12;

void AppendHex(std::string& out, uint32_t value, int digits) {
  // Eight characters hold any 32-bit value. to_chars gives lower case without leading zeros, so
  // 3DAh in 4 digits goes from "3da" to "03DA"; a value wider than `digits` is written whole, not
  // cut.
  char text[8];
  const char* end = std::to_chars(text, text + sizeof text, value, 16).ptr;
  for (int pad = digits - int(end - text); pad > 0; --pad) out += '0';
  for (const char* c = text; c != end; ++c) out += char(*c >= 'a' ? *c - 'a' + 'A' : *c);
}

std::string_view KindName(pc::TraceKind kind) {
  switch (kind) {
    case pc::TraceKind::In: return "in";
    case pc::TraceKind::Out: return "out";
    case pc::TraceKind::Int: return "int";
    case pc::TraceKind::Irq: return "irq";
    case pc::TraceKind::Eoi: return "eoi";
    case pc::TraceKind::Dma: return "dma";
  }
  return "?";
}

bool IsPortEvent(pc::TraceKind kind) {
  return kind == pc::TraceKind::In || kind == pc::TraceKind::Out || kind == pc::TraceKind::Eoi;
}

std::optional<uint16_t> ParsePort(std::string_view text) {
  uint32_t port = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port, 16);
  // The whole text must be used up, so "3DAh" and "0x20" are refused, as is 10000, which is beyond
  // 16 bits.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || port > 0xFFFF) {
    return std::nullopt;
  }
  return uint16_t(port);
}

}  // namespace

std::optional<std::vector<PortRange>> ParsePortRanges(std::string_view text) {
  std::vector<PortRange> ranges;
  while (true) {
    const size_t comma = text.find(',');
    // Without a comma the item is all the remaining text. "20-21,3DA" gives 20h to 21h, then 3DAh
    // to 3DAh; a comma at the very end leaves an empty item, which ParsePort refuses.
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    const std::optional<uint16_t> first = ParsePort(item.substr(0, dash));
    const std::optional<uint16_t> last = dash == std::string_view::npos ? first : ParsePort(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    ranges.push_back({*first, *last});
    if (comma == std::string_view::npos) return ranges;
    text.remove_prefix(comma + 1);
  }
}

void AppendTraceLine(std::string& line, const pc::TraceEvent& event, uint64_t repeats) {
  char number[24];
  line.append(number, std::to_chars(number, number + sizeof number, event.time).ptr);
  line += '\t';
  line += KindName(event.kind);
  line += '\t';
  switch (event.kind) {
    case pc::TraceKind::In:
    case pc::TraceKind::Out:
      AppendHex(line, event.where, 4);
      line += '\t';
      AppendHex(line, event.value, 2);
      break;
    case pc::TraceKind::Eoi:
      AppendHex(line, event.where, 4);
      line += '\t';
      // An Eoi that belongs to no line has a marker for its value, shown as dashes so that it
      // can't be read as a line number.
      if (event.value == pc::kNoLine) {
        line += "--";
      } else {
        AppendHex(line, event.value, 2);
      }
      break;
    case pc::TraceKind::Int:
      AppendHex(line, event.where, 2);
      line += "\tAX=";
      AppendHex(line, event.value, 4);
      line += " BX=";
      AppendHex(line, event.bx, 4);
      line += " CX=";
      AppendHex(line, event.cx, 4);
      line += " DX=";
      AppendHex(line, event.dx, 4);
      break;
    case pc::TraceKind::Irq:
    case pc::TraceKind::Dma:
      AppendHex(line, event.where, 2);
      line += '\t';
      AppendHex(line, event.value, event.kind == pc::TraceKind::Irq ? 2 : 4);
      break;
  }
  if (repeats > 1) {
    line += "\tx";
    line += std::to_string(repeats);
  }
  line += '\n';
}

TraceWriter::TraceWriter(TraceRequest request) : request_(std::move(request)) {}

TraceWriter::~TraceWriter() = default;

bool TraceWriter::Open(std::string& error) {
  if (!file_.Open(request_.file, error)) return false;
  // A reader at the other end of a pipe sees the trace as it comes.
  flushBytes_ = file_.InPlace() ? kPipeFlushBytes : kFlushBytes;
  return true;
}

bool TraceWriter::Wanted(const pc::TraceEvent& event) const {
  // The stretch is half open: an event exactly at `from` is kept, one exactly at `until` is not.
  if (event.time < request_.from || (request_.until && event.time >= *request_.until)) return false;
  // The port list narrows port events only; Int, Irq and Dma events pass whatever it holds,
  // because their `where` is not a port.
  if (request_.ports.empty() || !IsPortEvent(event.kind)) return true;
  for (const PortRange& range : request_.ports) {
    if (event.where >= range.first && event.where <= range.last) return true;
  }
  return false;
}

void TraceWriter::Record(const pc::TraceEvent& event) {
  if (!file_.IsOpen() || !Wanted(event)) return;
  if (held_) {
    // held_ is set only when polls are folded, so that needs no test here. Three equal reads
    // become one line with the first one's time and "x3".
    if (event.kind == pc::TraceKind::In && event.where == held_->where && event.value == held_->value) {
      ++heldRepeats_;
      return;
    }
    // Any other event that is wanted ends the run, and the run goes out first to keep the lines in
    // order. An event the filter drops never gets here and doesn't break a run.
    Write(*held_, heldRepeats_);
    held_.reset();
  }
  if (request_.foldPolls && event.kind == pc::TraceKind::In) {
    held_ = event;
    heldRepeats_ = 1;
    return;
  }
  Write(event, 1);
}

void TraceWriter::Write(const pc::TraceEvent& event, uint64_t repeats) {
  AppendTraceLine(buffer_, event, repeats);
  if (buffer_.size() >= flushBytes_) Flush();
}

void TraceWriter::Flush() {
  if (!buffer_.empty()) file_.Write(buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool TraceWriter::Close(std::string& error) {
  if (!file_.IsOpen()) return true;
  // The held run must reach the buffer before the last Flush, and that must come before Commit, or
  // the end of the trace would be lost.
  if (held_) Write(*held_, heldRepeats_);
  held_.reset();
  Flush();
  return file_.Commit(error);
}

void TraceWriter::Discard() {
  held_.reset();
  buffer_.clear();
  file_.Discard();
}

}  // namespace host
