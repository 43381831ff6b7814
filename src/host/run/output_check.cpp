// The outputs of a run checked before it starts: one file each, and a video ffmpeg can write.
#include "host/run/output_check.h"

#include <map>
#include <system_error>
#include <vector>

#include "host/exports/subprocess.h"
#include "host/exports/video_export.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// One file an output writes, and the option that asked for it.
struct Claim {
  std::string option;
  fs::path file;
};

// Flattens the options into one list, in the fixed order below. That order decides which option a
// clash names first. A video can claim up to three files.
std::vector<Claim> ClaimsOf(const Options& options, bool ffmpegInstalled) {
  std::vector<Claim> claims;
  for (const TimedFile& shot : options.shots) claims.push_back({"--shot", shot.file});
  for (const TimedFile& shot : options.textShots) claims.push_back({"--text-shot", shot.file});
  if (options.wav) claims.push_back({"--wav", *options.wav});
  if (options.video) {
    const VideoFiles files = VideoFilesFor(*options.video, ffmpegInstalled);
    for (const fs::path* file : {&files.video, &files.sound, &files.joined}) {
      // An empty path is a file this export does not write. Two of them would get the same key and
      // look like a clash.
      if (!file->empty()) claims.push_back({"--video", *file});
    }
  }
  if (options.trace) claims.push_back({"--trace", options.trace->file});
  return claims;
}

// The same file however it is written: "a.wav", "./a.wav", "dir/../a.wav".
fs::path SameFileKey(const fs::path& file) {
  std::error_code error;
  // The outputs may not exist yet, so the weak form resolves the part of the path that exists and
  // only tidies the rest.
  const fs::path key = fs::weakly_canonical(fs::absolute(file, error), error);
  return error ? fs::absolute(file, error).lexically_normal() : key;
}

}  // namespace

std::optional<std::string> FindSharedOutputFile(const Options& options, bool ffmpegInstalled) {
  std::map<fs::path, const Claim*> seen;
  const std::vector<Claim> claims = ClaimsOf(options, ffmpegInstalled);
  for (const Claim& claim : claims) {
    // An insert under a taken key leaves the earlier entry, so `at` then points to the first
    // claimant. With --shot a.png and --wav ./a.png the message says "--shot and --wav would both
    // write ./a.png". The pointers hold because `claims` no longer grows.
    const auto [at, added] = seen.emplace(SameFileKey(claim.file), &claim);
    if (added) continue;
    const Claim& first = *at->second;
    const std::string who = first.option == claim.option ? "two " + claim.option + " options"
                                                         : first.option + " and " + claim.option;
    return who + " would both write " + claim.file.string() + ": give each output a file of its own";
  }
  return std::nullopt;
}

std::optional<std::string> CheckOutputs(const Options& options) {
  const std::optional<fs::path> ffmpeg = options.video ? FindOnPath("ffmpeg") : std::nullopt;
  if (std::optional<std::string> shared = FindSharedOutputFile(options, ffmpeg.has_value())) return shared;
  // Raw output, or a run without ffmpeg, leaves ffmpeg nothing to refuse.
  if (options.video && ffmpeg && !VideoFilesFor(*options.video, true).raw) {
    std::string problem;
    if (!FfmpegCanWrite(*ffmpeg, *options.video, problem)) return problem;
  }
  return std::nullopt;
}

}  // namespace host
