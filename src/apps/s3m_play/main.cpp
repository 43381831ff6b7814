// s3m-play: plays S3M modules one after another through the sound device
// with the intro's own player on the virtual PC (its mixer, output ring, DMA
// and emulated card, through the player's library), with a view of where the
// song is on a terminal and keys to steer it.
//
//   s3m-play [options] FILE...
//
// Exit code 0 when every file played, 1 when the player refused one (the
// others played), 2 on bad usage or without a sound device, 128 + N when
// signal N (Ctrl+C, SIGTERM, SIGHUP) ended it.
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/s3m_play/command_line.h"
#include "apps/s3m_play/play_list.h"
#include "host/sdl/audio_devices.h"

int main(int argc, char** argv) {
  // A reader of --stdout that goes away ends the output, not the process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const s3m_play::PlayCommandLine parsed = s3m_play::ParsePlayCommandLine(args);
  if (parsed.exitCode) return host::EndAtOnce(parsed);
  const s3m_play::PlayOptions& options = parsed.options;
  if (options.listAudioDevices) return host::ListAudioDevices("s3m-play");
  if (options.audioDevice) {
    if (const std::optional<std::string> refused = host::RefuseUnknownAudioDevice(*options.audioDevice)) {
      std::fprintf(stderr, "s3m-play: %s\n", refused->c_str());
      return s3m_play::kUsageExitCode;
    }
  }
  return s3m_play::PlayAll(options);
}
