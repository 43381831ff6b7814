// s3m-info's words for each of the player's error codes.
#include "apps/s3m_info/error_meaning.h"

namespace s3m_info {

// Maps a player error code to a phrase for the user by a plain switch, with no state. The phrases
// have no capital and no full stop because main's RefusalLine sets them in the middle of its
// sentence.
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
    // RefusalLine may add the host's cause after this one, as in "the file cannot be opened (no
    // such file)".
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
    // A code added to the player reads as this until it gets a case of its own.
    default:
      return "a code the player does not use";
  }
}

}  // namespace s3m_info
