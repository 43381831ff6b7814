// The files one after another: each opened, played to its end (or until a
// key moves on), through the sound device or to standard output, with the
// view or one line for it.
#pragma once
#include "apps/s3m_play/command_line.h"

namespace s3m_play {

// The exit code: kPlayedExitCode, kRefusedExitCode when the player refused a
// file, kUsageExitCode without a sound device, 128 + N after signal N.
int PlayAll(const PlayOptions& options);

}  // namespace s3m_play
