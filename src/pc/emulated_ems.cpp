// The expanded-memory manager of the virtual PC (int 67h). Pages live in host
// memory, and mapping one points a window of the page frame at it (memory.cpp
// reads and writes through the windows), as paging hardware does: a map moves
// no bytes, whatever the program writes through a window lands in its page at
// once, and a page mapped into two windows shows the same bytes in both. A
// window that is unmapped keeps showing the bytes its page held, over the
// memory's own bytes behind it.
#include "pc/emulated_ems.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "pc/cpu.h"
#include "pc/internal/boot_parts.h"
#include "pc/internal/device.h"

namespace pc {
namespace {

using Page = std::array<uint8_t, kEmsPageBytes>;

// Names one logical page of one handle. Handle 0 marks an empty slot, which works because no
// handle is ever given that number. Equality compares both fields, and Map relies on it to spot a
// page that is already shown.
struct Mapping {
  uint16_t handle = 0;        // 0: nothing mapped
  uint16_t logical = 0;
  friend bool operator==(const Mapping&, const Mapping&) = default;
};
using MapState = std::array<Mapping, kEmsPhysicalPages>;

// A slot in the handle table; its index is the handle number. The savedMap field means something
// only while mapSaved is true.
struct Handle {
  bool open = false;
  std::vector<uint32_t> pages;             // pool indices, one per logical page
  std::array<uint8_t, 8> name{};
  bool mapSaved = false;
  MapState savedMap{};
};

// Across calls, freePages equals the number of null entries in pool. Allocate and Release keep the
// two in step.
struct Manager {
  uint8_t version = 0x40;                  // BCD
  std::vector<std::unique_ptr<Page>> pool; // nullptr: the page is not allocated
  int freePages = 0;
  std::array<Handle, kEmsMaxHandles> handles{};
  MapState mapped{};                       // what each physical page shows
};

Manager manager;

bool Version4() { return manager.version >= 0x40; }

// The range test comes before the table lookup, so any 16-bit value from the program may be
// passed, FFFFh included.
bool ValidHandle(uint16_t h) { return h > 0 && h < kEmsMaxHandles && manager.handles[h].open; }

// Checks nothing: the mapping must name an open handle and a logical page within its list.
Page& PoolPage(const Mapping& m) { return *manager.pool[manager.handles[m.handle].pages[m.logical]]; }

static_assert(kEmsPageBytes == kFrameWindowBytes && kEmsPhysicalPages == kFrameWindows);

// The window goes back to the memory's own bytes, which take the page's
// last bytes, so that it goes on showing them.
void Unmap(int physical) {
  const Mapping& m = manager.mapped[physical];
  if (m.handle == 0) return;
  std::memcpy(OwnFrameWindowBytes(physical), PoolPage(m).data(), kEmsPageBytes);
  ShowInFrameWindow(physical, nullptr);
  manager.mapped[physical] = Mapping{};
}

void Map(int physical, Mapping m) {
  if (manager.mapped[physical] == m) return;
  ShowInFrameWindow(physical, PoolPage(m).data());
  manager.mapped[physical] = m;
}

void Fail(Regs& r, uint8_t status) { r.set_ah(status); }

void GetFrame(Regs& r) {
  r.bx = kEmsFrameSegment;
  r.set_ah(ems_status::kOk);
}

void GetPageCounts(Regs& r) {
  r.bx = uint16_t(manager.freePages);
  r.dx = uint16_t(manager.pool.size());
  r.set_ah(ems_status::kOk);
}

// DX receives the handle only on success; a failure changes AH alone.
void Allocate(Regs& r) {
  uint32_t count = r.bx;
  if (count == 0) return Fail(r, ems_status::kZeroPagesRequested);
  if (count > manager.pool.size()) return Fail(r, ems_status::kMorePagesThanExist);
  if (count > uint32_t(manager.freePages)) return Fail(r, ems_status::kNotEnoughFreePages);
  uint16_t h = 1;
  while (h < kEmsMaxHandles && manager.handles[h].open) ++h;
  if (h == kEmsMaxHandles) return Fail(r, ems_status::kNoFreeHandle);

  // Built aside, so that running out of host memory leaves the handle table and freePages as they
  // were.
  Handle fresh;
  try {
    // Takes the lowest free indices, which need not be adjacent: with 0 and 2 in use, a request
    // for two pages gets 1 and 3.
    for (uint32_t index = 0; index < manager.pool.size() && fresh.pages.size() < count; ++index) {
      if (manager.pool[index] == nullptr) fresh.pages.push_back(index);
    }
    // make_unique value-initialises the array, so a new page starts as zeros.
    for (uint32_t index : fresh.pages) manager.pool[index] = std::make_unique<Page>();
  } catch (const std::bad_alloc&) {
    // Resetting an entry that is still null does nothing, so this works however far the loop above
    // got.
    for (uint32_t index : fresh.pages) manager.pool[index].reset();
    return Fail(r, ems_status::kInternalError);
  }
  fresh.open = true;
  manager.freePages -= int(count);
  manager.handles[h] = std::move(fresh);
  r.dx = h;
  r.set_ah(ems_status::kOk);
}

// The handle must be valid even to unmap. Below version 4.0, FFFFh falls through to the logical
// page check and is refused there, since a pool holds at most 7FFFh pages.
void MapPage(Regs& r) {
  uint16_t h = r.dx;
  if (!ValidHandle(h)) return Fail(r, ems_status::kInvalidHandle);
  if (r.al() >= kEmsPhysicalPages) return Fail(r, ems_status::kInvalidPhysicalPage);
  if (r.bx == kEmsUnmapPage && Version4()) {
    Unmap(r.al());
  } else {
    if (r.bx >= manager.handles[h].pages.size()) return Fail(r, ems_status::kInvalidLogicalPage);
    Map(r.al(), Mapping{h, r.bx});
  }
  r.set_ah(ems_status::kOk);
}

void Release(Regs& r) {
  uint16_t h = r.dx;
  if (!ValidHandle(h)) return Fail(r, ems_status::kInvalidHandle);
  // The frame keeps showing the bytes, but no page stands behind them any more.
  for (int physical = 0; physical < kEmsPhysicalPages; ++physical) {
    if (manager.mapped[physical].handle == h) Unmap(physical);
  }
  for (uint32_t index : manager.handles[h].pages) manager.pool[index].reset();
  manager.freePages += int(manager.handles[h].pages.size());
  manager.handles[h] = Handle{};
  r.set_ah(ems_status::kOk);
}

void GetVersion(Regs& r) {
  r.set_al(manager.version);
  r.set_ah(ems_status::kOk);
}

// Records which pages the whole frame shows, whichever handles own them, not their contents. Each
// handle holds one saved map, and a second save is refused until RestoreMap consumes the first.
void SaveMap(Regs& r) {
  Handle* handle = ValidHandle(r.dx) ? &manager.handles[r.dx] : nullptr;
  if (handle == nullptr) return Fail(r, ems_status::kInvalidHandle);
  if (handle->mapSaved) return Fail(r, ems_status::kMapAlreadySaved);
  handle->savedMap = manager.mapped;
  handle->mapSaved = true;
  r.set_ah(ems_status::kOk);
}

void RestoreMap(Regs& r) {
  Handle* handle = ValidHandle(r.dx) ? &manager.handles[r.dx] : nullptr;
  if (handle == nullptr) return Fail(r, ems_status::kInvalidHandle);
  if (!handle->mapSaved) return Fail(r, ems_status::kNoSavedMap);
  for (int physical = 0; physical < kEmsPhysicalPages; ++physical) {
    const Mapping& m = handle->savedMap[physical];
    // A page whose handle was released since the save has nothing to show.
    bool stillThere = m.handle != 0 && ValidHandle(m.handle) && m.logical < manager.handles[m.handle].pages.size();
    if (stillThere) {
      Map(physical, m);
    } else {
      Unmap(physical);
    }
  }
  handle->mapSaved = false;
  r.set_ah(ems_status::kOk);
}

void CountHandles(Regs& r) {
  r.bx = uint16_t(EmsOpenHandleCount());
  r.set_ah(ems_status::kOk);
}

void CountHandlePages(Regs& r) {
  if (!ValidHandle(r.dx)) return Fail(r, ems_status::kInvalidHandle);
  r.bx = uint16_t(manager.handles[r.dx].pages.size());
  r.set_ah(ems_status::kOk);
}

void HandleName(Regs& r) {
  if (!Version4()) return Fail(r, ems_status::kUndefinedFunction);
  if (r.al() > 1) return Fail(r, ems_status::kInvalidSubfunction);
  if (!ValidHandle(r.dx)) return Fail(r, ems_status::kInvalidHandle);
  Handle& handle = manager.handles[r.dx];
  if (r.al() == 0) {
    CopyToMemory(Far(r.es, r.di), handle.name);
  } else {
    std::array<uint8_t, 8> name;
    CopyFromMemory(Far(r.ds, r.si), name);
    bool unnamed = std::all_of(name.begin(), name.end(), [](uint8_t c) { return c == 0; });
    for (uint16_t other = 1; other < kEmsMaxHandles && !unnamed; ++other) {
      if (other != r.dx && manager.handles[other].open && manager.handles[other].name == name) {
        return Fail(r, ems_status::kDuplicateName);
      }
    }
    handle.name = name;
  }
  r.set_ah(ems_status::kOk);
}

void Service(Regs& r) {
  switch (r.ah()) {
    case 0x40: return r.set_ah(ems_status::kOk);
    case 0x41: return GetFrame(r);
    case 0x42: return GetPageCounts(r);
    case 0x43: return Allocate(r);
    case 0x44: return MapPage(r);
    case 0x45: return Release(r);
    case 0x46: return GetVersion(r);
    case 0x47: return SaveMap(r);
    case 0x48: return RestoreMap(r);
    case 0x4B: return CountHandles(r);
    case 0x4C: return CountHandlePages(r);
    case 0x53: return HandleName(r);
    default: return Fail(r, ems_status::kUndefinedFunction);
  }
}

// A character device's header, as DOS keeps it at the start of the driver.
void WriteDeviceHeader() {
  // The header fills offsets 00h to 11h, ending with the eight name bytes without a terminator;
  // the handler's address follows at 12h.
  PokeD(kEmsDriverSegment, 0x00, 0xFFFFFFFF);   // next device: none
  PokeW(kEmsDriverSegment, 0x04, 0x8000);       // character device
  PokeW(kEmsDriverSegment, 0x06, kEmsHandlerAddress.offset);
  PokeW(kEmsDriverSegment, 0x08, kEmsHandlerAddress.offset);
  std::memcpy(Ptr(kEmsDriverSegment, 0x0A), "EMMXXXX0", 8);
}

}  // namespace

void InstallEms(const Config& config) {
  for (int physical = 0; physical < kEmsPhysicalPages; ++physical) ShowInFrameWindow(physical, nullptr);
  manager.pool.clear();
  manager = Manager{};
  if (!config.ems) return;
  manager.version = config.emsVersion;
  manager.pool.resize(size_t(std::clamp(config.emsPages, 0, 0x7FFF)));
  manager.freePages = int(manager.pool.size());
  WriteDeviceHeader();
  RegisterNativeAt(kEmsHandlerAddress, "expanded-memory manager (int 67h)", Service);
  SetVector(0x67, kEmsHandlerAddress);
}

int EmsOpenHandleCount() {
  return int(std::count_if(manager.handles.begin(), manager.handles.end(),
                           [](const Handle& h) { return h.open; }));
}

int EmsUnallocatedPageCount() { return manager.freePages; }

int EmsHandlePageCount(uint16_t handle) {
  return ValidHandle(handle) ? int(manager.handles[handle].pages.size()) : -1;
}

// A name using all eight bytes has no zero, so the search ends at the array's end and the full
// name is returned.
std::string EmsHandleName(uint16_t handle) {
  if (!ValidHandle(handle)) return {};
  const auto& name = manager.handles[handle].name;
  auto end = std::find(name.begin(), name.end(), uint8_t(0));
  return std::string(name.begin(), end);
}

}  // namespace pc
