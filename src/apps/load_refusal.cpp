// The tools' words for a refused module: the error codes, the host's cause, the line.
#include "apps/load_refusal.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "intro/fatal_error.h"

namespace apps {

namespace fs = std::filesystem;

// The phrases have no capital and no full stop because LoadRefusal sets them in the middle of its
// line.
std::string ErrorMeaning(player::PlayerError code) {
  switch (code) {
    case player::kNoError:
      return "no error";
    case player::kNotEnoughMemory:
      return "not enough DOS memory for the module's patterns and samples";
    case player::kWrongFormat:
      return "not an S3M module the player takes: a check of the header failed";
    case player::kFileCorrupt:
      return "the file is cut short, or a place it points to cannot be read";
    case player::kCannotOpen:
      return "the file cannot be opened";
    case player::kPackedSample:
      return "an instrument holds a packed sample, which the player cannot play";
    case player::kAlreadySetUp:
      return "the output was set up already";
    case player::kNeed386:
      return "the processor is older than a 386";
    case player::kNoSoundDevice:
      return "playback was started with no sound device set up";
    case player::kNoModule:
      return "playback was started with no module loaded";
    case player::kNothingToPlay:
      return "the order list names no pattern to play";
    case player::kLoadCancelled:
      return "the load was cancelled with ESC";
    case player::kSampleTooLong:
      return "a sample is longer than the 64511 bytes the player can play";
    default:
      return "a code the player does not use";
  }
}

// This looks at the file afresh after the load has failed, so it describes the file as it is now.
// The cheap checks of its kind come first, and opening it is the last test.
std::string OpenFailureCause(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (!fs::exists(status)) {
    // status() follows links, so a dangling link looks like a missing file there. symlink_status()
    // looks at the link itself and tells the two apart.
    return fs::is_symlink(fs::symlink_status(file, error)) ? "a link to no file" : "no such file";
  }
  if (fs::is_directory(status)) return "is a directory";
  // This must come before the fopen, which could wait without end on a named pipe that has no
  // writer.
  if (!fs::is_regular_file(status)) return "not a regular file";
  if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
    std::fclose(in);
  } else if (errno == EACCES || errno == EPERM) {
    return "permission denied";
  }
  // Reached when the file opens after all, or fails for a reason not named above. LoadRefusal then
  // adds no brackets.
  return {};
}

std::string LoadRefusal(const fs::path& file, player::PlayerError code) {
  std::string meaning = ErrorMeaning(code);
  // Only this code sends the host to look at the file; the other codes are explained by their
  // meaning alone.
  if (code == player::kCannotOpen) {
    if (const std::string cause = OpenFailureCause(file); !cause.empty()) meaning += " (" + cause + ")";
  }
  // No space is added before PROGRAM HALTED, so any gap there has to come from the end of the
  // intro's message.
  return "cannot load " + file.string() + ": code " + std::to_string(code) + ", " + meaning +
         "; the intro says \"" + intro::FatalErrorMessage(code) + "PROGRAM HALTED.\"";
}

}  // namespace apps
