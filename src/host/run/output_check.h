// The outputs of a run, checked before it starts, so that none fails only
// after the whole run: no file is written by two outputs, and ffmpeg can write
// the video's format with the picture and the sound.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "host/run/options.h"

namespace host {

// Why the run's outputs cannot be written, or nothing when they can.
// `ffmpegInstalled` tells which files the video export writes.
std::optional<std::string> FindSharedOutputFile(const Options& options, bool ffmpegInstalled);
// An output that would write over `module`, the file the run reads, or nothing.
std::optional<std::string> FindOutputOverModule(const Options& options, bool ffmpegInstalled,
                                                const std::filesystem::path& module);
// The music module the show plays from `drive`, as the drive finds it (any
// letter case); its name in the drive's folder when the drive has none.
std::filesystem::path ModuleOnDrive(const std::filesystem::path& drive);
// All the checks, asking ffmpeg when a video goes through it; the show plays
// from `drive`.
std::optional<std::string> CheckOutputs(const Options& options, const std::filesystem::path& drive);

}  // namespace host
