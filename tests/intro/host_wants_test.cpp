// A host that reads only part of what the machine makes: the show's first
// seconds (menu, load, music, the fade, scene A) played with every output
// wanted and with pictures or sound or both left unread. What the program
// sees (every port access, interrupt and DMA block, with its time) is the
// same in every run, and so is every output still read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "intro/intro.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/sound_card.h"
#include "pc/trace.h"
#include "pc/vga_card.h"
#include "rt/runtime.h"
#include "support/test_host.h"

namespace {

// FNV-1a over whatever is fed to it.
struct Digest {
  uint64_t value = 14695981039346656037ull;
  void Add(const void* data, size_t bytes) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < bytes; ++i) value = (value ^ p[i]) * 1099511628211ull;
  }
  template <typename T>
  void AddValue(const T& v) {
    Add(&v, sizeof v);
  }
};

class EventDigest : public pc::TraceSink {
 public:
  void Record(const pc::TraceEvent& e) override {
    digest.AddValue(e.time);
    digest.AddValue(e.kind);
    digest.AddValue(e.where);
    digest.AddValue(e.value);
    digest.AddValue(e.bx);
    digest.AddValue(e.cx);
    digest.AddValue(e.dx);
    ++events;
  }
  Digest digest;
  uint64_t events = 0;
};

class ChoosyHost : public support::TestHost {
 public:
  using TestHost::TestHost;
  std::function<bool()> wantsPictures = [] { return true; };
  bool wantsSound = true;
  bool WantsPictures() const override { return wantsPictures(); }
  bool WantsSound() const override { return wantsSound; }
};

struct ShowRun {
  uint64_t program = 0;                 // what the program saw
  uint64_t events = 0;
  std::vector<uint64_t> frameNumbers;   // the refreshes handed over
  std::vector<uint64_t> frames;         // a digest of each
  uint64_t sound = 0;
  size_t soundFrames = 0;
};

ShowRun PlayShow(pc::SoundCardType card, std::function<bool()> pictures, bool sound) {
  ChoosyHost host("1");
  host.keepConsole = false;
  host.wantsPictures = std::move(pictures);
  host.wantsSound = sound;
  ShowRun run;
  Digest soundDigest;
  host.onSound = [&](const int16_t* samples, int frames) {
    soundDigest.Add(samples, size_t(frames) * 2 * sizeof(int16_t));
    run.soundFrames += size_t(frames);
  };
  host.onFrame = [&](const pc::VgaFrame& f) {
    Digest d;
    d.AddValue(f.mode);
    d.Add(f.graphics.data(), f.graphics.size());
    d.Add(f.text.data(), f.text.size());
    d.Add(f.dac.data(), f.dac.size());
    d.AddValue(f.time);
    run.frameNumbers.push_back(f.number);
    run.frames.push_back(d.value);
  };
  pc::Config config;
  config.pacing = pc::Pacing::Headless;
  config.drive = INTRO_SOURCE_DIR "/music";
  config.soundCard.type = card;
  config.stopAt = 9 * pc::kSecond;
  pc::Boot(config, &host);
  EventDigest trace;
  pc::SetTraceSink(&trace);
  rt::RunProgram(intro::Main);
  pc::SetTraceSink(nullptr);
  run.program = trace.digest.value;
  run.events = trace.events;
  run.sound = soundDigest.value;
  return run;
}

TEST(HostWants, WhatTheHostLeavesUnreadChangesNothingElse) {
  for (const pc::SoundCardType card : {pc::SoundCardType::Sb16, pc::SoundCardType::Sb2}) {
    SCOPED_TRACE(card == pc::SoundCardType::Sb16 ? "the 16, at the stream's rate" : "the 2.0, resampled");
    const ShowRun all = PlayShow(card, [] { return true; }, true);
    ASSERT_GT(all.soundFrames, 0u);
    ASSERT_GT(all.frames.size(), 400u);

    const ShowRun noPictures = PlayShow(card, [] { return false; }, true);
    EXPECT_EQ(noPictures.program, all.program);
    EXPECT_EQ(noPictures.events, all.events);
    EXPECT_TRUE(noPictures.frames.empty());
    EXPECT_EQ(noPictures.sound, all.sound);
    EXPECT_EQ(noPictures.soundFrames, all.soundFrames);

    const ShowRun noSound = PlayShow(card, [] { return true; }, false);
    EXPECT_EQ(noSound.program, all.program);
    EXPECT_EQ(noSound.frames, all.frames);
    EXPECT_EQ(noSound.soundFrames, 0u);

    // Pictures wanted now and then, as a run whose shots are due here and there.
    const ShowRun someFrames = PlayShow(card, [] { return pc::Now() / pc::kSecond % 3 == 1; }, false);
    EXPECT_EQ(someFrames.program, all.program);
    ASSERT_FALSE(someFrames.frames.empty());
    for (size_t i = 0; i < someFrames.frames.size(); ++i) {
      const uint64_t n = someFrames.frameNumbers[i];
      ASSERT_LE(n, all.frames.size());
      EXPECT_EQ(someFrames.frames[i], all.frames[n - 1]) << "refresh " << n;
    }
  }
}

}  // namespace
