// The render in steps, for a caller that pulls the sound (a library, a live
// player): the machine runs the render's program (apps/module_render.h) on a
// thread of its own, and plays only while a call of this object waits for it,
// so the machine and its caller never run at once.
//
//   SteppedRender render(request);            // boots, loads, starts the card
//   if (!render.Playing()) ... render.Result().message ...
//   size_t got = render.Read(bytes);          // the next card bytes, in whole frames
//   render.OnMachine([] { player::GoToOrder(3); });   // player.h's controls and views
//
// One at a time per process: the machine and the player are units of
// module-level state.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "apps/module_render.h"
#include "player/player.h"

namespace apps {

class SteppedRender {
 public:
  // Returns once the card plays or the render was refused (Playing() false).
  explicit SteppedRender(const RenderRequest& request);
  // Ends the program on the machine through its exit chain (the card stopped,
  // the module freed) and waits for it.
  ~SteppedRender();
  SteppedRender(const SteppedRender&) = delete;
  SteppedRender& operator=(const SteppedRender&) = delete;

  // The card plays (the format is known) and the render has not ended.
  bool Playing();
  // The format while it plays; the outcome, the refusal's message and code,
  // the frames, once it has ended.
  RenderResult Result();
  // Fills `bytes` with what the card played next, in whole frames, and returns
  // how many bytes: fewer than asked only where the render ends, 0 after that.
  size_t Read(std::span<uint8_t> bytes);
  // Runs `call` on the machine's thread between two interrupt points of the
  // program's wait, with interrupts off: player.h's controls and views. False
  // (and nothing run) once the render has ended.
  bool OnMachine(const std::function<void()>& call);
  // The song as it stood when the card's last block was handed over: where it
  // ended, once the render has ended.
  player::SongState LastSong();

 private:
  void Run(const RenderRequest& request);
  bool Between();
  // Hands the turn to the machine and waits for it to come back.
  void LetTheMachineRun(std::unique_lock<std::mutex>& lock);
  // Hands the turn to the caller and waits for it to come back (machine side).
  void WaitForTheCaller(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable turnChanged_;
  bool machinesTurn_ = true;
  bool started_ = false;
  bool ended_ = false;
  bool closing_ = false;
  size_t wanted_ = 0;                         // bytes the caller waits for
  std::vector<uint8_t> pending_;              // played, not yet read (from pendingStart_)
  size_t pendingStart_ = 0;
  std::vector<std::function<void()>> calls_;
  RenderResult result_;
  player::SongState lastSong_;
  std::thread machine_;                       // last, so that it starts after everything it uses
};

}  // namespace apps
