// The play list. One sound device serves every file (its rate stays that of
// the first one's card; the library resamples a later card's to it); between
// files, and whenever no session is current, it plays silence. The device
// pulls its frames on its own thread, from whichever session is current
// under `current.lock`, so that a session is never used after it has gone.
#include "apps/s3m_play/play_list.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "apps/s3m_play/in_place.h"
#include "apps/s3m_play/keys.h"
#include "apps/s3m_play/module_session.h"
#include "apps/s3m_play/terminal.h"
#include "host/sdl/pulled_audio.h"

namespace s3m_play {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kKeyWaitMs = 20;
constexpr int kStdoutChunkFrames = 4096;

enum class Ending { Played, NextFile, PreviousFile, Quit, WriteFailed };

// The session the device plays from.
struct Current {
  std::mutex lock;
  ModuleSession* session = nullptr;
};

class Player {
 public:
  explicit Player(const PlayOptions& options)
      : options_(options), terminal_(!options.quiet && !options.toStdout) {}
  int Run();

 private:
  Ending PlayFile(ModuleSession& session, size_t index);
  bool StartOutput(ModuleSession& session, std::string& problem);
  void Say(const std::string& line);   // a line where the view or the lines go
  bool WriteFrames(ModuleSession& session);

  const PlayOptions& options_;
  Terminal terminal_;
  host::PulledAudio device_;
  bool deviceOpen_ = false;
  Current current_;
  std::vector<int16_t> chunk_;
  int writeError_ = 0;                       // errno of the write to standard output that failed
};

void Player::Say(const std::string& line) {
  std::FILE* out = options_.toStdout ? stderr : stdout;
  std::fprintf(out, "%s\n", line.c_str());
  std::fflush(out);
}

bool Player::StartOutput(ModuleSession& session, std::string& problem) {
  if (options_.toStdout) return session.SetOutputRate(session.CardRate(), problem);
  if (!deviceOpen_) {
    const auto fill = [this](int16_t* samples, int frames) {
      const std::lock_guard lock(current_.lock);
      if (current_.session != nullptr) {
        current_.session->Fill(samples, frames);
      } else {
        std::memset(samples, 0, size_t(frames) * 2 * sizeof(int16_t));
      }
    };
    std::string error;
    if (!device_.Open(options_.audioDevice, session.CardRate(), fill, error)) {
      problem = "cannot open the sound device (" + error + "); --stdout writes the frames to standard output instead";
      return false;
    }
    deviceOpen_ = true;
  }
  if (!session.SetOutputRate(device_.Rate(), problem)) return false;
  {
    const std::lock_guard lock(current_.lock);
    current_.session = &session;
  }
  device_.Pause(false);
  return true;
}

bool Player::WriteFrames(ModuleSession& session) {
  chunk_.resize(size_t(kStdoutChunkFrames) * 2);
  const int got = session.Fill(chunk_.data(), kStdoutChunkFrames);
  const size_t bytes = size_t(got) * 2 * sizeof(int16_t);
  if (got == 0 || std::fwrite(chunk_.data(), 1, bytes, stdout) == bytes) return true;
  writeError_ = errno;
  return false;
}

Ending Player::PlayFile(ModuleSession& session, size_t index) {
  PlayerView view = session.View(false);
  const auto placed = [&](PlayerView v) {
    v.file = options_.files[index];
    v.fileNumber = int(index) + 1;
    v.fileCount = int(options_.files.size());
    return v;
  };
  InPlace screen;
  if (!terminal_.ShowsView()) Say(FileLine(placed(view)));
  KeyDecoder decoder;
  bool paused = false;
  Clock::time_point lastDraw{};
  std::optional<Clock::time_point> endSeen;
  // The device still holds the song's last frames when the session has
  // handed them over: they play out before the next file.
  const auto drain = std::chrono::milliseconds(options_.toStdout ? 0 : 1000 * 2 * device_.BufferFrames() / device_.Rate() + 20);
  Ending ending = Ending::Played;
  while (true) {
    if (Terminal::Signal() != 0) {
      ending = Ending::Quit;
      break;
    }
    if (options_.toStdout && !paused && !session.Ended() && !WriteFrames(session)) {
      ending = Ending::WriteFailed;
      break;
    }
    const bool waitForKeys = !options_.toStdout || paused || session.Ended();
    const std::string bytes = terminal_.ReadKeys(waitForKeys ? kKeyWaitMs : 0);
    bool leave = false;
    for (const Key& key : decoder.Take(bytes, bytes.empty())) {
      switch (key.action) {
        case KeyAction::Pause:
          paused = !paused;
          if (!options_.toStdout) device_.Pause(paused);
          break;
        case KeyAction::PreviousOrder: session.StepOrder(-1); break;
        case KeyAction::NextOrder: session.StepOrder(+1); break;
        case KeyAction::VolumeUp: session.ChangeVolume(kVolumeStep); break;
        case KeyAction::VolumeDown: session.ChangeVolume(-kVolumeStep); break;
        case KeyAction::Mute: session.ToggleMute(key.channel); break;
        case KeyAction::NextFile: ending = Ending::NextFile; leave = true; break;
        case KeyAction::PreviousFile: ending = Ending::PreviousFile; leave = true; break;
        case KeyAction::Quit: ending = Ending::Quit; leave = true; break;
      }
      if (leave) break;
    }
    if (leave) break;
    const Clock::time_point now = Clock::now();
    if (terminal_.ShowsView() && now - lastDraw >= kRedrawEvery) {
      lastDraw = now;
      view = placed(session.View(terminal_.Columns() >= kRowsFromColumns));
      view.paused = paused;
      std::vector<std::string> lines = ViewLines(view, terminal_.Columns());
      lines.resize(std::min(lines.size(), size_t(std::max(1, terminal_.Lines() - 1))));
      Terminal::Write(screen.Draw(lines));
    }
    if (session.Ended() && !paused) {
      if (!endSeen) endSeen = now;
      if (now - *endSeen >= drain) break;
    }
  }
  {
    const std::lock_guard lock(current_.lock);
    current_.session = nullptr;
  }
  if (options_.toStdout) std::fflush(stdout);
  if (terminal_.ShowsView()) Terminal::Write(screen.Erase() + FileLine(placed(session.View(false))) + "\n");
  if (paused && !options_.toStdout) device_.Pause(false);
  return ending;
}

int Player::Run() {
  const size_t count = options_.files.size();
  std::vector<bool> refused(count, false);
  bool anyRefused = false;
  size_t index = 0;
  int direction = +1;
  while (index < count && Terminal::Signal() == 0) {
    if (refused[index]) {
      // Going back over a refused file; at the first, forwards again.
      if (direction < 0 && index > 0) {
        --index;
      } else {
        direction = +1;
        ++index;
      }
      continue;
    }
    std::string message;
    ModuleSession session;
    if (!session.Open(options_.files[index], options_.request, message)) {
      std::fprintf(stderr, "s3m-play: %s: %s\n", options_.files[index].c_str(), message.c_str());
      refused[index] = true;
      anyRefused = true;
      continue;
    }
    if (!StartOutput(session, message)) {
      std::fprintf(stderr, "s3m-play: %s\n", message.c_str());
      return kUsageExitCode;
    }
    const Ending ending = PlayFile(session, index);
    if (ending == Ending::Quit) break;
    if (ending == Ending::WriteFailed) {
      // A reader that went away (s3m-play --stdout | head) asked for no more.
      if (writeError_ == EPIPE) break;
      std::fprintf(stderr, "s3m-play: cannot write to standard output: %s\n", std::strerror(writeError_));
      return kRefusedExitCode;
    }
    if (ending == Ending::PreviousFile) {
      direction = -1;
      // The previous file that plays, or this one again at the start of the list.
      size_t back = index;
      while (back > 0) {
        --back;
        if (!refused[back]) break;
      }
      index = refused[back] ? index : back;
      continue;
    }
    direction = +1;
    ++index;
  }
  device_.Close();
  if (const int signal = Terminal::Signal(); signal != 0) return 128 + signal;
  return anyRefused ? kRefusedExitCode : kPlayedExitCode;
}

}  // namespace

int PlayAll(const PlayOptions& options) {
  Player player(options);
  return player.Run();
}

}  // namespace s3m_play
