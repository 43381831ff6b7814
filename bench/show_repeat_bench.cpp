// The whole show headless, again and again in one process (SHOW_RUNS, default
// 50), boot after boot as the tests run it: every run must give the same
// console text, sound and pictures, and the process must not grow in memory
// or in open files from run to run. Not a timed test: it runs outside CI.
//
//   SHOW_RUNS=50 build/bench/show_repeat_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/run/machine_host.h"
#include "intro/intro.h"
#include "pc/clock.h"

namespace {

namespace fs = std::filesystem;

constexpr double kShotSeconds[] = {10, 60, 120, 160};   // in scene A, B and C, and near the end

// Takes the running hash and returns it, so calls chain: hashing a text in pieces gives the same
// value as hashing it whole. The cast to uint8_t matters where char is signed, as a byte above
// 0x7F would otherwise be sign-extended and flip the upper bits too.
uint64_t Fnv1a(uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) hash = (hash ^ uint8_t(c)) * 1099511628211ull;
  return hash;
}

// Read in pieces, so that the bench itself holds no file's worth of memory.
uint64_t HashFile(uint64_t hash, const fs::path& path, size_t& bytes) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(1 << 16);
  // Set here, not added to, so the caller gets the length of this file alone; a file that does not
  // open leaves 0 and the hash unchanged.
  bytes = 0;
  // The last, short read fails but still leaves its bytes in the buffer, so gcount keeps the tail
  // from being lost: 150000 bytes come as 65536, 65536 and 18928.
  while (in.read(piece.data(), std::streamsize(piece.size())) || in.gcount() > 0) {
    hash = Fnv1a(hash, std::string_view(piece.data(), size_t(in.gcount())));
    bytes += size_t(in.gcount());
  }
  return hash;
}

uint64_t ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // strtoull skips the blanks after the six characters of the label and stops at the unit.
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
  }
  return 0;
}

size_t OpenFiles() {
  size_t count = 0;
  // The count includes the descriptor the iterator itself holds on the directory; it is there at
  // each call, so it cancels out in differences.
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

int Runs() {
  const char* text = std::getenv("SHOW_RUNS");
  const int runs = text ? std::atoi(text) : 50;
  // Text that is no number reads as 0 and falls back to 50 like a negative count, so there is at
  // least one record to compare with.
  return runs > 0 ? runs : 50;
}

struct RunRecord {
  int exitCode = 0;
  uint64_t hash = 1469598103934665603ull;   // console text, WAV and pictures
  size_t consoleBytes = 0;
  size_t wavBytes = 0;
  uint64_t residentKb = 0;
  size_t openFiles = 0;
};

void BM_WholeShowBootAfterBoot(benchmark::State& state) {
  const fs::path out = fs::temp_directory_path() / ("show_repeat_bench_" + std::to_string(getpid()));
  fs::create_directories(out);
  host::Options options;
  options.headless = true;
  options.keys = host::ParseKeyScript("1").keys;
  options.wav = out / "show.wav";
  for (const double at : kShotSeconds) {
    // The name keeps whole seconds only (at_10.png), so two shots within one second would share a
    // file.
    options.shots.push_back({pc::Time(at * double(pc::kSecond)), out / ("at_" + std::to_string(int(at)) + ".png")});
  }
  const int runs = Runs();
  std::vector<RunRecord> records;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      std::string console;
      RunRecord record;
      record.exitCode = host::RunHeadless(options, INTRO_SOURCE_DIR "/music", intro::Main,
                                          [&](std::string_view text) { console += text; });
      record.hash = Fnv1a(record.hash, console);
      // Each run is given the same paths, so its files are hashed before the next run starts.
      record.hash = HashFile(record.hash, *options.wav, record.wavBytes);
      size_t pictureBytes = 0;
      for (const host::TimedFile& shot : options.shots) record.hash = HashFile(record.hash, shot.file, pictureBytes);
      record.consoleBytes = console.size();
      record.residentKb = ResidentKb();
      record.openFiles = OpenFiles();
      records.push_back(record);
    }
  }
  fs::remove_all(out);

  const RunRecord& first = records.front();
  size_t identical = 0;
  uint64_t residentMax = 0;
  size_t filesMin = SIZE_MAX, filesMax = 0;
  for (const RunRecord& r : records) {
    // The first run matches itself, so full agreement gives the number of runs. The exit code is
    // not part of the hash and is compared apart.
    if (r.hash == first.hash && r.exitCode == first.exitCode) ++identical;
    residentMax = std::max(residentMax, r.residentKb);
    filesMin = std::min(filesMin, r.openFiles);
    filesMax = std::max(filesMax, r.openFiles);
  }
  // With a single run this is the first record, and the growth below comes out as 0.
  const RunRecord& second = records.size() > 1 ? records[1] : first;
  std::fprintf(stderr, "show: %zu runs, exit code %d, %zu console bytes, %zu WAV bytes, %zu identical to the first "
                       "(FNV-1a %016llx)\n",
               records.size(), first.exitCode, first.consoleBytes, first.wavBytes, identical,
               static_cast<unsigned long long>(first.hash));
  std::fprintf(stderr, "show: resident set after run 1 %llu KB, after run 2 %llu KB, after the last %llu KB, most %llu KB; "
                       "open files %zu..%zu\n",
               static_cast<unsigned long long>(first.residentKb), static_cast<unsigned long long>(second.residentKb),
               static_cast<unsigned long long>(records.back().residentKb), static_cast<unsigned long long>(residentMax),
               filesMin, filesMax);
  state.counters["runs"] = double(records.size());
  state.counters["identical_runs"] = double(identical);
  // Converted before subtracting, because unsigned values would wrap when the set shrinks: 50000
  // to 49600 must give -400.
  state.counters["rss_growth_kb"] = double(records.back().residentKb) - double(second.residentKb);
  state.counters["open_files_growth"] = double(records.back().openFiles) - double(first.openFiles);
}

// One iteration already holds all the runs; left to itself the library would choose its own
// iteration count.
BENCHMARK(BM_WholeShowBootAfterBoot)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
