// A WAV file of 16-bit PCM written as the sound comes, its sizes filled in
// when it is closed.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  bool Open(const std::filesystem::path& file, int rate, int channels, std::string& error);
  // `frames` frames of interleaved samples.
  void Write(const int16_t* samples, int64_t frames);
  void WriteSilence(int64_t frames);
  int64_t FramesWritten() const { return frames_; }
  // Fills in the sizes and closes; false with `error` if anything failed.
  bool Close(std::string& error);
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void WriteHeader(uint32_t dataBytes);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  int rate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  bool failed_ = false;
};

}  // namespace host
