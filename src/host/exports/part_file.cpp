// Output files that appear under their names only when whole, through a part beside them.
#include "host/exports/part_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "host/exports/file_output.h"

namespace host {
namespace {

// The parts open now, as C strings a signal handler can hand to unlink. The
// names live in slots of their own, never freed, so that a handler never
// reads memory that is gone; a slot's state says whether its name is there.
constexpr int kPartSlots = 32;
constexpr size_t kLongestName = 4096;
enum SlotState : int { kFree, kFilling, kHeld };
std::atomic<int> g_slotStates[kPartSlots];
char g_slotNames[kPartSlots][kLongestName];

int NotePart(const std::filesystem::path& part) {
  const std::string& name = part.native();
  if (name.size() >= kLongestName) return -1;   // only Discard will remove this one
  for (int slot = 0; slot < kPartSlots; ++slot) {
    int expected = kFree;
    if (!g_slotStates[slot].compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(g_slotNames[slot], name.c_str(), name.size() + 1);
    g_slotStates[slot].store(kHeld);
    return slot;
  }
  return -1;   // more parts than slots: likewise
}

void ForgetPart(int slot) {
  if (slot >= 0) g_slotStates[slot].store(kFree);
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
  for (int slot = 0; slot < kPartSlots; ++slot) {
    int expected = kHeld;
    if (g_slotStates[slot].compare_exchange_strong(expected, kFilling)) ::unlink(g_slotNames[slot]);
  }
}

}  // namespace host
