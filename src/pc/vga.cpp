// placeholder
#include "pc/vga.h"
#include "pc/device.h"
namespace pc {
namespace { VgaFrame last; }
void InstallVga() { last = VgaFrame{}; }
VgaFrame CaptureFrame() { return last; }
// The reference stays valid across InstallVga, which overwrites the same object in place.
const VgaFrame& LastFrame() { return last; }
// Mode 3 is 80x25 colour text.
uint8_t VideoMode() { return 3; }
bool InVerticalRetrace() { return false; }
}  // namespace pc
