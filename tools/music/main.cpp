// kelm-music: writes the show's music module, checks a file against it, or
// prints when a module's order positions are reached.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guard_check.h"
#include "s3m_file.h"
#include "song.h"
#include "timeline.h"

namespace {

// Runs one command on one file and exits with 0 for success, 1 for failure or 2 for a wrong
// command line. Write and Check both compose the module afresh, so checking compares the file with
// the bytes writing would produce. PrintTimeline instead parses the given file and walks what it
// finds there. Exceptions from any command end in main as status 1.
int Usage() {
  std::fprintf(stderr,
               "usage: kelm-music write FILE     write the module\n"
               "       kelm-music check FILE     exit 0 when FILE holds exactly the module and no\n"
               "                                 note runs past a sample's guard area in a tick\n"
               "       kelm-music timeline FILE  print when each order position is reached\n");
  return 2;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int Write(const std::string& path) {
  // The module is composed before the file is opened, because opening truncates it: an exception
  // here leaves an existing file as it was.
  const std::vector<uint8_t> bytes = music::WriteS3m(music::ComposeModule());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "kelm-music: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("wrote %s (%zu bytes)\n", path.c_str(), bytes.size());
  return 0;
}

int Check(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadFile(path, bytes)) {
    std::fprintf(stderr, "kelm-music: cannot read %s\n", path.c_str());
    return 1;
  }
  if (bytes != music::WriteS3m(music::ComposeModule())) {
    std::fprintf(stderr, "kelm-music: %s differs from the module this tool writes\n", path.c_str());
    return 1;
  }
  // The composed module can stand in for the file here, as its bytes have just proved equal. Every
  // overrun is reported before the check fails.
  const std::vector<music::GuardOverrun> overruns = music::FindGuardOverruns(music::ComposeModule());
  for (const music::GuardOverrun& overrun : overruns) {
    std::fprintf(stderr, "kelm-music: past the guard area: %s\n", music::Describe(overrun).c_str());
  }
  return overruns.empty() ? 0 : 1;
}

int PrintTimeline(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFile(path, bytes)) {
    std::fprintf(stderr, "kelm-music: cannot read %s\n", path.c_str());
    return 1;
  }
  const auto module = music::ReadS3m(bytes, &error);
  if (!module) {
    std::fprintf(stderr, "kelm-music: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  const music::Timeline timeline = music::WalkTimeline(*module);
  double previous = 0;
  int previousOrder = -1;
  for (const music::OrderChange& change : timeline.changes) {
    // An order's length is known only when the next one starts, so each pass first finishes the
    // previous line. With changes at 0 and 12.5 s, the first line ends in (12.50 s); -1 marks that
    // no line is open yet.
    if (previousOrder >= 0) std::printf("   (%.2f s)\n", change.seconds - previous);
    std::printf("order %2d at %7.2f s", change.order, change.seconds);
    previous = change.seconds;
    previousOrder = change.order;
  }
  // The last order has no successor, so the loop time closes its line.
  std::printf("   (%.2f s)\nloops at %.2f s\n", timeline.loopSeconds - previous, timeline.loopSeconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Usage();
  const std::string command = argv[1];
  try {
    if (command == "write") return Write(argv[2]);
    if (command == "check") return Check(argv[2]);
    if (command == "timeline") return PrintTimeline(argv[2]);
  } catch (const std::exception& problem) {
    // A mistake in the arrangement or an instrument that breaks the file's limits.
    std::fprintf(stderr, "kelm-music: %s\n", problem.what());
    return 1;
  }
  // An unknown command gets here and counts as a usage error.
  return Usage();
}
