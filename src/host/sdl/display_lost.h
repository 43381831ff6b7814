// When the X display goes away under the window (its server ended, the
// connection dropped), Xlib's own handler calls exit() from the display
// thread while the machine thread runs on, and the process's static objects
// are torn down under the machine: a crash, now and then. With this handler
// the process ends at once instead, as after a second Ctrl+C: a line on
// standard error, the outputs' unfinished parts removed, exit code 1.
#pragma once

namespace host {

// Call once the video is up; nothing happens unless SDL shows the window
// through X11.
void EndAtOnceWhenTheDisplayIsLost();

}  // namespace host
