// The outputs of a run, checked before it starts, so that none fails only
// after the whole run: no file is written by two outputs, and ffmpeg can write
// the video's format with the picture and the sound.
#pragma once
#include <optional>
#include <string>

#include "host/run/options.h"

namespace host {

// Why the run's outputs cannot be written, or nothing when they can.
// `ffmpegInstalled` tells which files the video export writes.
std::optional<std::string> FindSharedOutputFile(const Options& options, bool ffmpegInstalled);
// All the checks, asking ffmpeg when a video goes through it.
std::optional<std::string> CheckOutputs(const Options& options);

}  // namespace host
