// DOS services of the virtual PC (placeholder until the DOS stand-in lands).
#include "pc/boot_parts.h"

namespace pc {

void InstallDos(const Config&) {}

}  // namespace pc
