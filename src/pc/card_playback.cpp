// The sound card's DMA output: it fetches its units through DMA as their
// time comes, raises its line at the end of every block, and plays what it
// fetched into the machine's sound. At the stream's own rate the samples go
// through unchanged, frame for frame; other rates are resampled.
#include <algorithm>
#include <vector>

#include "pc/audio.h"
#include "pc/internal/card_parts.h"
#include "pc/internal/device.h"
#include "pc/dma.h"
#include "pc/pic.h"
#include "pc/trace.h"

namespace pc::card {
namespace {

// A card rate in [kAudioRate, kAudioRate + 1) frames per second is the
// stream's own: the time constant 234 gives 45454.5, the 16-series 45454.
bool IsStreamRate(const Transfer& t) {
  return t.rateNumerator >= uint64_t(kAudioRate) * t.rateDenominator &&
         t.rateNumerator < uint64_t(kAudioRate + 1) * t.rateDenominator;
}

SoundCardConfig fitted;           // where the card fetches from and what it raises
Transfer transfer;               // the output command under way, or the last one
bool running = false;            // fetching: started, not stopped, not ended
bool paused = false;             // halted by D0h/D5h until D4h/D6h
bool endAfterBlock = false;      // D9h/DAh: the auto-init transfer ends with this block
bool speakerOn = false;          // the older cards play only with the speaker on
bool passThrough = false;        // the transfer runs at the stream's rate
bool pendingIrq8 = false;        // an 8-bit block's interrupt not yet acknowledged
bool pendingIrq16 = false;       // likewise for 16-bit output
uint32_t unitsInBlock = 0;       // units fetched of the current block
// The timeline: card frame k (counted from the start of the transfer) plays
// at stream frame originStreamFrame + k − originFrame (at the stream's rate)
// or at originTime + (k − originFrame) card periods (other rates).
uint64_t framesTimed = 0;        // card frames whose time has come and gone
uint64_t originFrame = 0;        // the card frame the timeline last started from
int64_t originStreamFrame = 0;   // its stream frame (at the stream's rate)
Time originTime = 0;             // its time (other rates)
EventId blockEvent = 0;          // the fetch at the next block end, or 0
// What was fetched and not yet played: interleaved stereo samples of card
// frames from queueFrame on (a stereo frame may be half there).
std::vector<int16_t> queue;
uint64_t queueFrame = 0;
// Resampled output waiting for its stream frames, from stream frame fifoFrame.
std::vector<int16_t> fifo;
int64_t fifoFrame = 0;
int resampleDelay = 0;           // stream frames the resampled sound lags, covering the filter

int Channels() { return transfer.stereo ? 2 : 1; }
uint8_t DmaChannel() { return transfer.sixteenBit ? fitted.dma16 : fitted.dma8; }

int64_t StreamFramesDueBy(Time t) { return int64_t(Wide(t) * kAudioRate / kSecond) + 1; }
Time StreamFrameTime(int64_t n) { return PeriodicTime(0, uint64_t(n), kSecond, kAudioRate); }

Time FrameTime(uint64_t k) {
  if (passThrough) return StreamFrameTime(originStreamFrame + int64_t(k - originFrame));
  return PeriodicTime(originTime, k - originFrame, int64_t(kSecond * transfer.rateDenominator),
                      int64_t(transfer.rateNumerator));
}

// Card frames whose time is at or before t.
uint64_t FramesDueBy(Time t) {
  if (passThrough) {
    int64_t due = StreamFramesDueBy(t) - originStreamFrame;
    return originFrame + uint64_t(std::max<int64_t>(due, 0));
  }
  if (t < originTime) return originFrame;
  Wide elapsed = Wide(t - originTime) * Wide(transfer.rateNumerator);
  return originFrame + uint64_t(elapsed / (Wide(kSecond) * Wide(transfer.rateDenominator))) + 1;
}

// The timeline starts again: card frame framesTimed plays one period from now.
void StartTimeline() {
  originFrame = framesTimed;
  if (passThrough) {
    originStreamFrame = StreamFramesDueBy(Now()) + 1;
  } else {
    originTime = PeriodicTime(Now(), 1, int64_t(kSecond * transfer.rateDenominator),
                              int64_t(transfer.rateNumerator));
  }
}

int16_t Decode(const uint8_t* unit) {
  if (transfer.sixteenBit) {
    uint16_t v = uint16_t(unit[0] | unit[1] << 8);
    return int16_t(transfer.signedData ? v : v ^ 0x8000);
  }
  uint8_t v = transfer.signedData ? uint8_t(unit[0] ^ 0x80) : unit[0];
  return int16_t((int(v) - 128) * 256);
}

void Queue(int16_t sample) {
  queue.push_back(sample);
  if (!transfer.stereo) queue.push_back(sample);
}

void RaiseIrq() {
  bool& pending = transfer.sixteenBit ? pendingIrq16 : pendingIrq8;
  // The line stays high until the program acknowledges: no new edge before.
  if (pending) return;
  pending = true;
  RequestIrq(fitted.irq);
}

void ScheduleBlockEnd();

// Fetches the units of the card frames before `target`, a block's end at a
// time, raising the line at each. A channel that gives nothing (masked, or a
// single cycle spent) leaves the card waiting: its frames pass in silence and
// the block does not advance.
void Fetch(uint64_t target) {
  if (!running || paused || target <= framesTimed) return;
  uint8_t bytes[512];
  int unitBytes = transfer.sixteenBit ? 2 : 1;
  uint64_t unitsDue = (target - framesTimed) * uint64_t(Channels());
  // Whatever happens on the way, the time of these frames has passed.
  framesTimed = target;
  // Unheard, the units are fetched all the same (the channel's address,
  // count and terminal count move as they would) but not kept.
  const bool heard = SoundHeard();
  if (!heard) {
    queue.clear();
    queueFrame = target;
  }
  while (running && unitsDue > 0) {
    uint64_t wanted = std::min<uint64_t>({unitsDue, transfer.blockUnits - unitsInBlock,
                                          sizeof bytes / size_t(unitBytes)});
    int got = DmaRead(DmaChannel(), bytes, int(wanted));
    if (heard) {
      for (int u = 0; u < got; ++u) Queue(Decode(bytes + u * unitBytes));
      for (uint64_t u = uint64_t(got); u < wanted; ++u) Queue(0);
    }
    unitsDue -= wanted;
    unitsInBlock += uint32_t(got);
    if (unitsInBlock == transfer.blockUnits) {
      unitsInBlock = 0;
      Trace(TraceKind::Dma, DmaChannel(), transfer.blockUnits * uint32_t(unitBytes));
      RaiseIrq();
      if (!transfer.autoInit || endAfterBlock) running = false;
    }
  }
}

void FetchDue() {
  if (!running || paused) return;
  Fetch(FramesDueBy(Now()));
  ScheduleBlockEnd();
}

// The frame that holds the block's last unit, if the channel keeps giving.
void ScheduleBlockEnd() {
  if (blockEvent != 0) Cancel(blockEvent);
  blockEvent = 0;
  if (!running || paused) return;
  uint64_t unitsLeft = transfer.blockUnits - unitsInBlock;
  uint64_t lastFrame = framesTimed + (unitsLeft - 1) / uint64_t(Channels());
  blockEvent = Schedule(FrameTime(lastFrame), [] {
    blockEvent = 0;
    FetchDue();
  });
}

// Card frames [queueFrame, end) are whole in the queue: hands them on.
void DropQueued(uint64_t end) {
  size_t samples = std::min(queue.size(), size_t(end - queueFrame) * 2);
  queue.erase(queue.begin(), queue.begin() + ptrdiff_t(samples));
  queueFrame += samples / 2;
}

bool Audible() { return speakerOn || fitted.type == SoundCardType::Sb16; }

void RenderPassThrough(int32_t* mix, int frames, int64_t first) {
  int64_t end = first + frames;
  int64_t endFrame = end - originStreamFrame + int64_t(originFrame);
  if (endFrame <= 0) return;
  Fetch(uint64_t(endFrame));
  if (mix == nullptr) return;
  if (Audible()) {
    for (int64_t n = first; n < end; ++n) {
      int64_t k = n - originStreamFrame + int64_t(originFrame);
      if (k < int64_t(queueFrame)) continue;
      size_t at = size_t(k - int64_t(queueFrame)) * 2;
      if (at + 1 >= queue.size()) break;
      mix[2 * (n - first)] += queue[at];
      mix[2 * (n - first) + 1] += queue[at + 1];
    }
  }
  DropQueued(uint64_t(std::max<int64_t>(endFrame, int64_t(queueFrame))));
}

void RenderResampled(int32_t* mix, int frames, int64_t first) {
  int64_t end = first + frames;
  Fetch(FramesDueBy(StreamFrameTime(end - 1)));
  if (mix == nullptr) {
    fifo.clear();
    fifoFrame = end;
    return;
  }
  size_t whole = queue.size() / 2 * 2;
  if (whole > 0) {
    if (fifo.empty()) fifoFrame = std::max(fifoFrame, first + resampleDelay);
    Resample(std::span<const int16_t>(queue.data(), whole), fifo);
    DropQueued(queueFrame + whole / 2);
  }
  for (int64_t n = std::max(first, fifoFrame); n < end; ++n) {
    size_t at = size_t(n - fifoFrame) * 2;
    if (at + 1 >= fifo.size()) break;
    if (!Audible()) break;
    mix[2 * (n - first)] += fifo[at];
    mix[2 * (n - first) + 1] += fifo[at + 1];
  }
  if (end > fifoFrame) {
    size_t used = std::min(fifo.size(), size_t(end - fifoFrame) * 2);
    fifo.erase(fifo.begin(), fifo.begin() + ptrdiff_t(used));
    fifoFrame = end;
  }
}

void Render(int32_t* mix, int frames, int64_t first) {
  if (passThrough) {
    RenderPassThrough(mix, frames, first);
  } else {
    RenderResampled(mix, frames, first);
  }
}

}  // namespace

void InstallPlayback(const SoundCardConfig& config) {
  fitted = config;
  transfer = Transfer{};
  running = paused = endAfterBlock = false;
  speakerOn = false;
  passThrough = true;
  pendingIrq8 = pendingIrq16 = false;
  unitsInBlock = 0;
  framesTimed = originFrame = 0;
  originStreamFrame = 0;
  originTime = 0;
  blockEvent = 0;
  queue.clear();
  queueFrame = 0;
  fifo.clear();
  fifoFrame = 0;
  resampleDelay = 0;
  StopResampling();
  if (fitted.type != SoundCardType::None) AddSoundSource(Render);
}

void StartTransfer(const Transfer& t) {
  RenderSoundToNow();
  StopTransfer();
  transfer = t;
  if (transfer.blockUnits == 0) transfer.blockUnits = 1;
  passThrough = IsStreamRate(transfer);
  if (!passThrough) {
    double ratio = double(kAudioRate) * double(transfer.rateDenominator) / double(transfer.rateNumerator);
    StartResampling(ratio);
    // The filter lags about twenty input frames; a little more keeps it fed.
    resampleDelay = int(32 * ratio) + 32;
  }
  running = true;
  StartTimeline();
  ScheduleBlockEnd();
}

void StopTransfer() {
  RenderSoundToNow();
  running = paused = endAfterBlock = false;
  if (blockEvent != 0) Cancel(blockEvent);
  blockEvent = 0;
  pendingIrq8 = pendingIrq16 = false;
  unitsInBlock = 0;
  queue.clear();
  framesTimed = queueFrame = originFrame = 0;
  fifo.clear();
  StopResampling();
}

void PauseTransfer() {
  if (!running || paused) return;
  FetchDue();
  RenderSoundToNow();
  paused = true;
  ScheduleBlockEnd();
}

void ContinueTransfer() {
  if (!running || !paused) return;
  RenderSoundToNow();
  paused = false;
  StartTimeline();
  ScheduleBlockEnd();
}

void EndAfterThisBlock(bool sixteenBit) {
  if (running && transfer.sixteenBit == sixteenBit) endAfterBlock = true;
}

void SetSpeaker(bool on) {
  RenderSoundToNow();
  speakerOn = on;
}

void AcknowledgeIrq(bool sixteenBit) { (sixteenBit ? pendingIrq16 : pendingIrq8) = false; }

bool TransferRunning() { return running; }

}  // namespace pc::card
