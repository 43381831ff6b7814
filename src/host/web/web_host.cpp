// The machine's side of the page: frames, sound and keys through it, in slices of time.
#include "host/web/web_host.h"

#include <emscripten.h>

#include "host/web/slice_clock.h"
#include "pc/keyboard.h"

namespace host {
namespace {

WebHost* current = nullptr;

// The page draws the newest frame and plays the sound of the slice, then
// wakes the machine at its next animation frame.
EM_ASYNC_JS(void, HandThreadToPage, (), {
  Module.snowSliceDone();
  await new Promise(resolve => { Module.snowResume = resolve; });
});

// Console text for the page, which shows it under the picture.
EM_JS(void, ConsoleToPage, (const char* text, int length), { Module.snowConsole(UTF8ToString(text, length)); });

void ToPage(std::string_view utf8) { ConsoleToPage(utf8.data(), int(utf8.size())); }

}  // namespace

WebHost* CurrentWebHost() { return current; }
void SetCurrentWebHost(WebHost* host) { current = host; }

WebHost::WebHost(const Options& options) : MachineHost(options, ToPage), mute_(options.mute) {}

void WebHost::PlaySound(const int16_t* interleaved, int frames) {
  if (!mute_) sound_.insert(sound_.end(), interleaved, interleaved + size_t(frames) * 2);
}

void WebHost::PollInput() {
  MachineHost::PollInput();
  if (!keys_.empty()) {
    pc::KeyboardReceive(keys_);
    keys_.clear();
  }
  // A program that computes without waiting still lets the page breathe.
  if (slice_clock::SliceUsedUp()) {
    ++overrunSlices_;
    Yield();
  }
}

void WebHost::Idle(pc::Time until) {
  if (!slice_clock::WaitWithinSlice(until)) Yield();
}

void WebHost::QueueKeys(const std::vector<uint8_t>& codes) { keys_.insert(keys_.end(), codes.begin(), codes.end()); }

void WebHost::Yield() {
  HandThreadToPage();
  slice_clock::Resume();
}

}  // namespace host
