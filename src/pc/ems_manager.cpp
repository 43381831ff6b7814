// The expanded-memory manager of the virtual PC (placeholder until it lands).
#include "pc/boot_parts.h"

namespace pc {

void InstallEms(const Config&) {}

}  // namespace pc
