#include "host/core/part_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "host/core/file_output.h"

namespace host {
namespace {

// The parts open now, as C strings a signal handler can hand to unlink. Who
// takes a name out of its slot (exchange) owns it; the handler never frees.
constexpr int kPartSlots = 64;
std::atomic<char*> g_parts[kPartSlots];

int NotePart(const std::filesystem::path& part) {
  char* name = strdup(part.c_str());
  for (int slot = 0; slot < kPartSlots; ++slot) {
    char* empty = nullptr;
    if (g_parts[slot].compare_exchange_strong(empty, name)) return slot;
  }
  std::free(name);   // more parts than slots: this one is only removed by Discard
  return -1;
}

void ForgetPart(int slot) {
  if (slot < 0) return;
  std::free(g_parts[slot].exchange(nullptr));
}

// A device or a pipe is written where it is: a part could not be renamed onto it.
bool WrittenInPlace(const std::filesystem::path& file) {
  struct stat status {};
  return ::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

}  // namespace

std::filesystem::path PartNameFor(const std::filesystem::path& file) {
  std::filesystem::path part = file;
  part += ".part" + file.extension().string();
  return part;
}

PartFile::~PartFile() { Discard(); }

bool PartFile::Open(const std::filesystem::path& file, std::string& error) {
  Discard();
  file_ = file;
  failure_ = 0;
  writtenTo_ = WrittenInPlace(file) ? file : PartNameFor(file);
  stream_ = std::fopen(writtenTo_.c_str(), "wb");
  if (!stream_) {
    error = CannotWrite(file);
    return false;
  }
  if (writtenTo_ != file_) slot_ = NotePart(writtenTo_);
  return true;
}

bool PartFile::Write(const void* bytes, size_t size) {
  if (!stream_) return false;
  if (std::fwrite(bytes, 1, size, stream_) == size) return true;
  if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  return false;
}

bool PartFile::Flush() {
  if (!stream_) return false;
  if (std::fflush(stream_) == 0) return true;
  if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  return false;
}

bool PartFile::Commit(std::string& error) {
  if (!stream_) return true;
  Flush();
  int failure = failure_ != 0 ? failure_ : std::ferror(stream_) != 0 ? EIO : 0;
  bool whole = failure == 0;
  if (std::fclose(stream_) != 0 && whole) {
    whole = false;
    failure = errno;
  }
  stream_ = nullptr;
  if (whole && writtenTo_ != file_ && std::rename(writtenTo_.c_str(), file_.c_str()) != 0) {
    whole = false;
    failure = errno;
  }
  if (!whole) {
    errno = failure;
    error = CannotWrite(file_);
    Discard();
    return false;
  }
  ForgetPart(slot_);
  slot_ = -1;
  writtenTo_.clear();
  return true;
}

void PartFile::Discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!writtenTo_.empty() && writtenTo_ != file_) {
    std::error_code ignored;
    std::filesystem::remove(writtenTo_, ignored);
  }
  ForgetPart(slot_);
  slot_ = -1;
  writtenTo_.clear();
}

void RemovePartsNow() {
  for (std::atomic<char*>& slot : g_parts) {
    if (char* name = slot.exchange(nullptr)) ::unlink(name);
  }
}

}  // namespace host
