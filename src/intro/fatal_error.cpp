// Messages of the player's error codes and the program's end on one of them.
#include "intro/fatal_error.h"

#include "rt/runtime.h"

namespace intro {

std::string FatalErrorMessage(player::PlayerError code) {
  switch (code) {
    case player::kNoError:
      return " Hmm no error what's wrong ? ";
    case player::kNotEnoughMemory:
      // The output set-up runs only after a load that succeeded and left
      // LoadError at 0, so a -1 there means the music itself did not fit.
      if (player::LoadError == player::kNotEnoughMemory) return " Not enough memory for music! ";
      if (player::PlaybackError == player::kNotEnoughMemory) return "Not enough memory for DMA buffer!";
      break;
    case player::kWrongFormat:
      return " Wrong file format. Not a S3M ? ";
    case player::kFileCorrupt:
      return " File corrupt. ";
    case player::kCannotOpen:
      return " File does not exist. ";
    case player::kNeed386:
      return " Need a 386 or higher. ";
    case player::kNoSoundDevice:
      return " No sounddevice set. (wrong code - shame on you programmer) ";
    case player::kLoadCancelled:
      return " Loading stoped by user <- only for betatest ! ";
    default:
      break;
  }
  return " Somethings going wrong, but I dounno about that errorcode: " + std::to_string(code) + "  ";
}

void FatalError(player::PlayerError code) {
  rt::ClrScr();
  rt::Write(FatalErrorMessage(code));
  rt::WriteLn("PROGRAM HALTED.\a");
  EndAfterFailure();
}

void EndAfterFailure() { rt::Halt(kFailedExitCode); }

}  // namespace intro
