// An output file that appears under its name only when it is whole: it is
// written under a temporary name beside it (the part) and renamed into place
// when it is done, so that a run that fails or is interrupted leaves no
// truncated file where the user looks for the result. A name that already is
// a device or a pipe (/dev/full, a FIFO a reader waits on) is written in
// place, as nothing could be renamed onto it.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace host {

// The part of `file`: beside it, its own extension kept at the end, so that a
// tool that goes by the extension (ffmpeg) writes the same format there.
std::filesystem::path PartNameFor(const std::filesystem::path& file);

class PartFile {
 public:
  PartFile() = default;
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;
  ~PartFile();   // discards an unfinished part

  // Creates the part (or opens a device in place) for writing; false with
  // `error` naming `file` when it cannot be.
  bool Open(const std::filesystem::path& file, std::string& error);
  std::FILE* Stream() const { return stream_; }
  // Writes all of `bytes`; a failure is kept, with its cause, for Commit.
  bool Write(const void* bytes, size_t size);
  // Hands what is buffered to the file, keeping a failure likewise.
  bool Flush();
  bool IsOpen() const { return stream_ != nullptr; }
  // A device or pipe: what was written is gone to its reader, and the rest
  // had better follow than be dropped.
  bool InPlace() const { return stream_ != nullptr && writtenTo_ == file_; }
  // Closes the stream and renames the part into place; false with `error`
  // naming the file, and the part removed, when any write failed.
  bool Commit(std::string& error);
  // Closes the stream and removes the part: nothing is left under either name.
  void Discard();

 private:
  std::FILE* stream_ = nullptr;
  std::filesystem::path file_;
  std::filesystem::path writtenTo_;   // where the bytes go: the part, or the file itself in place
  int failure_ = 0;   // errno of the first write that failed, 0 while none did
  int slot_ = -1;     // the part's place in the list a second signal clears
};

// For the handler of a second Ctrl+C or SIGTERM, which ends the process at
// once: removes every part still open. Safe in a signal handler.
void RemovePartsNow();

}  // namespace host
