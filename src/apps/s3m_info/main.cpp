// s3m-info FILE: loads an S3M module with the intro's own loader on the
// virtual PC and tells what the loader made of it: the header's values, the
// order list, and where every pattern and sample was placed; or, with
// --ticks, the song stepped tick by tick. When the loader refuses the module,
// it says why, in its own words and in the intro's.
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/s3m_info/command_line.h"
#include "apps/s3m_info/error_meaning.h"
#include "apps/s3m_info/module_report.h"
#include "apps/s3m_info/open_failure.h"
#include "intro/fatal_error.h"
#include "pc/machine.h"
#include "player/player.h"
#include "rt/runtime.h"
#include "sound/start_sound.h"

namespace {

constexpr std::string_view kProgram = "s3m-info";
constexpr std::streamoff kTrackerWordOffset = 40;

void PrintMessage(const std::string& line) {
  std::fprintf(stderr, "%.*s: %s\n", int(kProgram.size()), kProgram.data(), line.c_str());
}

// The loader's own messages go to standard output, where they happen.
class ConsoleToStdout : public pc::Host {
 public:
  void ConsoleOutput(std::string_view utf8) override {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    if (!utf8.empty()) lineOpen_ = utf8.back() != '\n';
  }
  pc::KeySupply KeyWanted() override { return pc::KeySupply::Never; }
  // Only the console text is read.
  bool WantsPictures() const override { return false; }
  bool WantsSound() const override { return false; }
  void MachineMessage(std::string_view line) override {
    EndLine();
    PrintMessage(std::string(line));
  }
  // The loader's messages end without a line end: ours start on a line of their own.
  void EndLine() {
    if (lineOpen_) std::fputc('\n', stdout);
    lineOpen_ = false;
    std::fflush(stdout);
  }

 private:
  bool lineOpen_ = false;   // the console's last text did not end its line
};

// The tracker word, read from the file as it stands (the loader keeps only
// the version it derives from it).
std::optional<uint16_t> ReadTrackerWord(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char bytes[2];
  if (!in.seekg(kTrackerWordOffset) || !in.read(reinterpret_cast<char*>(bytes), 2)) return std::nullopt;
  return uint16_t(bytes[0] | bytes[1] << 8);
}

// --ticks: the song stepped as playback would step it, at the mix rate asked for.
void PrintTickDump(const s3m_info::InfoOptions& options) {
  player::LoopSong = options.loop;
  player::StartStepping(options.rate.value_or(s3m_info::kDefaultTickRate));
  std::printf("%s\n", player::kTickDumpHeader);
  player::DumpTicks(*options.ticks, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
}

std::string RefusalLine(const std::filesystem::path& file, const std::filesystem::path& drive,
                        player::PlayerError code) {
  std::string meaning = s3m_info::ErrorMeaning(code);
  if (code == player::kCannotOpen) {
    if (const std::string cause = s3m_info::OpenFailureCause(file, drive); !cause.empty()) {
      meaning += " (" + cause + ")";
    }
  }
  return "cannot load " + file.string() + ": code " + std::to_string(code) + ", " + meaning +
         "; the intro says \"" + intro::FatalErrorMessage(code) + "PROGRAM HALTED.\"";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const s3m_info::InfoCommandLine parsed = s3m_info::ParseInfoCommandLine(args);
  if (parsed.exitCode) return host::EndAtOnce(parsed);
  const s3m_info::InfoOptions& options = parsed.options;

  // The file's folder becomes the drive, and its name is what the loader opens.
  std::filesystem::path file = std::filesystem::absolute(options.file).lexically_normal();
  if (file.filename().empty()) file = file.parent_path();
  pc::Config config = options.machine;
  config.drive = file.parent_path();
  const std::string name = file.filename().string();

  ConsoleToStdout host;
  pc::Boot(config, &host);
  bool loaded = false;
  player::PlayerError code = player::kNoError;
  rt::RunProgram([&] {
    sound::StartSoundUnits();
    loaded = player::LoadModule(name);
    code = player::LoadError;
    host.EndLine();
    if (loaded && options.ticks) {
      PrintTickDump(options);
    } else if (loaded) {
      s3m_info::PrintModule(ReadTrackerWord(file));
    }
    player::FreeModule();
  });
  host.EndLine();
  if (!loaded) PrintMessage(RefusalLine(file, config.drive, code));
  return loaded ? s3m_info::kLoadedExitCode : s3m_info::kRefusedExitCode;
}
