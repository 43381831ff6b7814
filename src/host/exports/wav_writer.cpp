// WAV files of PCM written as the sound comes, sized when closed.
#include "host/exports/wav_writer.h"

#include <algorithm>
#include <vector>


namespace host {
namespace {

void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// The sizes in a WAV header are 32 bits; past that the file says "as large as it gets".
uint32_t ClampedSize(uint64_t bytes) { return bytes > 0xFFFFFFF0u ? 0xFFFFFFF0u : uint32_t(bytes); }

}  // namespace

bool WavWriter::Open(const std::filesystem::path& file, int rate, int channels, std::string& error,
                     int bitsPerSample) {
  rate_ = rate;
  channels_ = channels;
  bytesPerSample_ = bitsPerSample / 8;
  frames_ = 0;
  if (!file_.Open(file, error)) return false;
  WriteHeader(0);
  return true;
}

void WavWriter::WriteHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  h.insert(h.end(), {'R', 'I', 'F', 'F'});
  PutLe(h, ClampedSize(uint64_t(dataBytes) + 36), 4);
  h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(h, 16, 4);
  PutLe(h, 1, 2);   // PCM
  PutLe(h, uint32_t(channels_), 2);
  PutLe(h, uint32_t(rate_), 4);
  PutLe(h, uint32_t(rate_ * channels_ * bytesPerSample_), 4);
  PutLe(h, uint32_t(channels_ * bytesPerSample_), 2);
  PutLe(h, uint32_t(8 * bytesPerSample_), 2);
  h.insert(h.end(), {'d', 'a', 't', 'a'});
  PutLe(h, dataBytes, 4);
  file_.Write(h.data(), h.size());
}

void WavWriter::Write(const int16_t* samples, int64_t frames) {
  if (!file_.IsOpen() || frames <= 0) return;
  const size_t count = size_t(frames) * size_t(channels_);
  std::vector<uint8_t> bytes(count * 2);
  for (size_t i = 0; i < count; ++i) {
    bytes[2 * i] = uint8_t(uint16_t(samples[i]));
    bytes[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
  }
  file_.Write(bytes.data(), bytes.size());
  frames_ += frames;
}

void WavWriter::SetFormat(int rate, int channels) {
  rate_ = rate;
  channels_ = channels;
}

void WavWriter::WriteBytes(std::span<const uint8_t> bytes) {
  if (!file_.IsOpen() || bytes.empty()) return;
  file_.Write(bytes.data(), bytes.size());
  frames_ += int64_t(bytes.size()) / (channels_ * bytesPerSample_);
}

void WavWriter::WriteSilence(int64_t frames) {
  const std::vector<int16_t> zeros(size_t(std::max<int64_t>(frames, 0)) * size_t(channels_), 0);
  Write(zeros.data(), frames);
}

bool WavWriter::Close(std::string& error) {
  if (!file_.IsOpen()) return true;
  // A device or pipe written in place cannot go back to its header: the
  // sizes stay "unknown" there, which readers of a stream expect.
  if (file_.Flush() && std::fseek(file_.Stream(), 0, SEEK_SET) == 0) {
    WriteHeader(ClampedSize(uint64_t(frames_) * uint64_t(channels_) * uint64_t(bytesPerSample_)));
  }
  return file_.Commit(error);
}

}  // namespace host
