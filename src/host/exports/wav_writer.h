// A WAV file of PCM written as the sound comes (16-bit signed, or 8-bit
// unsigned as a sound card plays it), its sizes filled in when it is closed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "host/exports/part_file.h"

namespace host {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter() = default;   // an unclosed file is unfinished: nothing is left of it

  bool Open(const std::filesystem::path& file, int rate, int channels, std::string& error, int bitsPerSample = 16);
  // The format once it is known, when the file was opened before; the header
  // is written again on Close.
  void SetFormat(int rate, int channels);
  // `frames` frames of interleaved samples (16-bit files).
  void Write(const int16_t* samples, int64_t frames);
  void WriteSilence(int64_t frames);
  // Sample bytes as they are in the file, whole frames (8-bit files).
  void WriteBytes(std::span<const uint8_t> bytes);
  int64_t FramesWritten() const { return frames_; }
  // Fills in the sizes and closes, and the file appears under its name;
  // false with `error` (and no file) if anything failed.
  bool Close(std::string& error);
  // Closes and leaves no file: the sound was not all there.
  void Discard() { file_.Discard(); }
  bool IsOpen() const { return file_.IsOpen(); }
  bool InPlace() const { return file_.InPlace(); }

 private:
  void WriteHeader(uint32_t dataBytes);

  PartFile file_;
  int rate_ = 0;
  int channels_ = 0;
  int bytesPerSample_ = 2;
  int64_t frames_ = 0;
};

}  // namespace host
