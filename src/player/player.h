// The S3M module player, as its users see it: the intro, the tools and the
// library built on it. Everything else of the player is its own business
// (src/player/internal).
//
// The player is a unit of module-level state: one module, one playback, one
// program on the machine at a time. Every call below runs inside the program
// on the virtual PC (the machine's thread). Once StartPlayback has returned,
// the sound interrupt runs the whole player; the foreground then only reads
// what this header shows (the views may also be read from the block tap).
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace player {

// ---- Limits of the format as the player holds it.
constexpr int kMaxOrders = 256;
constexpr int kMaxInstruments = 100;
constexpr int kMaxPatterns = 100;
constexpr int kMaxChannels = 32;

// ---- Errors: the operations return a flag and leave a PlayerError here.
using PlayerError = int16_t;

constexpr PlayerError kNoError = 0;
constexpr PlayerError kNotEnoughMemory = -1;
constexpr PlayerError kWrongFormat = -2;
constexpr PlayerError kFileCorrupt = -3;
constexpr PlayerError kCannotOpen = -4;
constexpr PlayerError kPackedSample = -5;
constexpr PlayerError kAlreadySetUp = -6;
constexpr PlayerError kNeed386 = -7;
constexpr PlayerError kNoSoundDevice = -8;
constexpr PlayerError kNoModule = -9;
constexpr PlayerError kNothingToPlay = -10;
constexpr PlayerError kLoadCancelled = -11;
constexpr PlayerError kSampleTooLong = -12;

inline PlayerError LoadError = 0;       // set by LoadModule; 0 when a load begins
inline PlayerError PlaybackError = 0;   // set by AllocateOutputBuffers and StartPlayback

// The run-time error that ends the program when an EMS page of a pattern or
// a sample cannot be mapped while the music plays.
constexpr int kEmsMapRunError = 255;

// ---- The position the scenes follow: the order list position now playing.
// Written by the sound interrupt; the high byte stays 0, and it stays 0
// while no music plays.
inline uint16_t OrderPosition = 0;

// ---- Control, in the order the intro calls it.

// Restart at order position 0 when the song ends. Set before StartPlayback.
inline bool LoopSong = false;

// Starts the player: its state, its exit procedure and the instrument table.
// Ends the program with exit code 1 when DOS cannot give the table.
void InitPlayer();
// True when the whole module is in memory; false with the reason in
// LoadError. A module already loaded is freed first. The name is tried as
// given, then with the extension ".S3M". Needs InitPlayer.
bool LoadModule(std::string_view name);
// The output's three DOS blocks, cleared. False with PlaybackError -7 before
// a 386, -1 when DOS refuses a block; true with -6 when they exist already.
bool AllocateOutputBuffers();
// 0: the current card set-up as it is; 1: autodetection with its messages;
// 2: the BLASTER variable; 3: asked by hand. The result: a device is ready.
bool SelectSoundDevice(uint8_t method);
// Lowers `rate` to what the card can do (for the stereo wish) and shapes the
// output ring for it.
void SetMixRate(uint16_t& rate, bool stereo);
// The module's amplification of the 8-bit output := min(a, 127).
void SetAmplification(uint8_t amplification);
// Which order position is the song's last: rule 0 the last entry that names
// a pattern, another rule the entry before the first end marker.
void SetSongEndRule(uint8_t rule);
// Sets up the card and starts the ring. `stereo` and `sixteenBit` come back
// as the card can do them. False with PlaybackError -8 without a sound
// device, -9 without a module, -1 without the output blocks.
bool StartPlayback(bool& stereo, bool& sixteenBit, bool halfRate);
// Stops the card (the card driver's StopDsp); the sound interrupt stays
// installed until FreeOutputBuffers.
void StopPlayback();
// The module's DOS blocks and EMS handles back; nothing when none is loaded.
// Stop playback first.
void FreeModule();
// The sound interrupt removed, then the output blocks back to DOS.
void FreeOutputBuffers();

// The rate the card really plays, Hz, once StartPlayback has returned.
uint16_t PlaybackRate();
// A sound device has been chosen and configured.
bool SoundDeviceReady();

// ---- What the card plays. The tap is called from the sound interrupt with
// every block the card has just finished, before the player refills it: in
// order, the bytes are exactly what the card played (unsigned 8-bit,
// left and right interleaved in stereo).
struct PlayedBlock {
  std::span<const uint8_t> bytes;
  // The block was refilled after the song had ended: silence only. The block
  // the song ends in holds the song's last sound and is not marked, nor is
  // any block of the ring's first fill.
  bool afterSongEnd = false;
  uint64_t number = 0;                       // blocks played before it since StartPlayback
};
using BlockTap = std::function<void(const PlayedBlock&)>;
// Replaces the tap; an empty one removes it.
void SetBlockTap(BlockTap tap);

// ---- The song's passes. A pass ends where the song comes back to a
// position it has already played in this pass: the same order position and
// row with the same pattern-loop state (SBx counting or not, its count and
// its row). Whatever brings it back counts: the end of the order list with
// LoopSong, a jump (Bxx), a break (Cxx), a song of one row. The song's end
// with looping off ends the last pass too.

// Passes completed since StartPlayback (or StartStepping).
uint32_t SongPasses();
// Ends the song, as its end with looping off does, where pass `passes`
// ends; 0 (the start's setting) never.
void SetPassLimit(uint32_t passes);

// ---- Stepping the song without a card (tools, song lengths, dumps).

// The sequencer's start state for stepping at `mixRate` Hz, as StartPlayback
// sets it, with a module loaded.
void StartStepping(uint16_t mixRate);
// One tick as the sound interrupt runs it; nothing once the song has ended.
// Returns the tick's frames at the mix rate.
uint32_t StepTick();
// The header line of the per-tick dump, without a line end.
extern const char kTickDumpHeader[];
// Steps up to `ticks` ticks (stopping after the one that ends the song) and
// hands over one tab-separated line per tick and played channel: tick,
// order, row, speed, tempo, frames, channel, note, instrument, volume,
// period, step, position, active.
void DumpTicks(uint32_t ticks, const std::function<void(const std::string& line)>& line);

// ---- A read-only view of the loaded module.
struct ModuleInfoRecord {
  std::string Title;                         // up to 28 characters, code page 437
  uint16_t OrderCount = 0;                   // entries of the order list in use
  uint16_t InstrumentCount = 0;              // instrument headers in the file
  uint16_t PatternCount = 0;                 // patterns in the file
  uint8_t ChannelCount = 0;                  // channels walked by the sequencer and the mixer
  uint16_t PatternBytes = 0;                 // one unpacked pattern: ChannelCount x 320
  uint16_t TrackerWord = 0;                  // the file's Cwt/v: the tracker that saved it
  double TrackerVersion = 0;                 // from the tracker word: 3.2 for 1320h, 3.001 for 1301h
  bool SignedSamples = false;                // sample bytes are signed (else unsigned)
  bool AmigaLimits = false;                  // narrower period limits
  uint8_t GlobalVolume = 0;                  // 0..64
  uint8_t InitialSpeed = 0;                  // ticks per row at the start
  uint8_t InitialTempo = 0;
  uint8_t Amplification = 0;                 // 0..127, of the 8-bit output
};
// True from the end of a successful LoadModule to FreeModule.
bool ModuleIsLoaded();
// The module-wide values (all zero while none is loaded).
const ModuleInfoRecord& LoadedModule();
// The order list entry at a position: a pattern number, or one of the
// markers of s3m/s3m_layout.h (skip, end).
uint8_t OrderEntry(int position);

// One channel of one row of a pattern, as unpacked. Note, volume and command
// use the markers of s3m/s3m_layout.h for "none" and "cut".
struct PatternCell {
  uint8_t note;                              // octave << 4 | semitone, or a marker
  uint8_t instrument;                        // 0 none
  uint8_t volume;                            // 0..64, or a marker
  uint8_t command;                           // 1..26 (A..Z); 0 or a marker none
  uint8_t info;                              // the command's parameter
};
// The cell of a loaded pattern (an empty cell for a pattern that was not
// loaded or a channel beyond ChannelCount). Maps EMS page 0 for a pattern in
// expanded memory: not for use while playback runs with EMS.
PatternCell PatternCellAt(int pattern, int row, int channel);

// Where a pattern or a sample lies: a DOS segment, or EMS pages.
struct MemoryPlace {
  bool present = false;                      // loaded at all
  bool inEms = false;
  uint16_t word = 0;                         // the player's own place word (PatternRef, SampleSegment)
  uint16_t segment = 0;                      // DOS: the block's segment
  uint16_t emsPage = 0;                      // EMS: the (first) logical page
  uint8_t emsSlot = 0;                       // EMS patterns: the slot in the page
  uint16_t emsPages = 0;                     // EMS samples: the pages the sample fills
};
MemoryPlace PatternPlace(int pattern);
// The EMS handles of the module's patterns, its samples and the interrupt's
// map save; 0xFFFF while there is none.
struct EmsHandles {
  bool patternsAsked = false;                // the pattern and map-save handles were asked for
  uint16_t patterns = 0xFFFF, mapSave = 0xFFFF;
  bool samplesAsked = false;                 // the sample handle was asked for
  uint16_t samples = 0xFFFF;
};
EmsHandles ModuleEmsHandles();

struct InstrumentView {
  uint8_t type = 0;                          // 1 sampled; other values have no sample data
  std::string name;                          // up to 28 characters, code page 437
  std::string fileName;                      // up to 12 characters
  uint32_t length = 0, loopBegin = 0, loopEnd = 0;   // bytes, as in the file
  bool looped = false;
  uint32_t playable = 0;                     // bytes it plays up to: loop end when looped, else length
  uint8_t volume = 0;                        // default volume 0..64
  uint32_t c2Speed = 0;                      // Hz
  MemoryPlace sample;                        // where its data lie
};
// Instrument 1..100 of the loaded module.
InstrumentView Instrument(int number);

// ---- A read-only view of playback.
struct SongState {
  uint16_t order = 0;                        // OrderPosition
  uint8_t pattern = 0;                       // the order entry there
  uint8_t row = 0;                           // the row played last
  uint8_t tick = 0;                          // ticks of that row gone, from 0
  uint8_t speed = 0;                         // ticks per row
  uint8_t tempo = 0;
  uint8_t globalVolume = 0;
  bool ended = false;                        // the song ended with looping off (or at its pass limit)
  uint32_t passes = 0;                       // SongPasses()
};
SongState CurrentSong();

struct ChannelState {
  bool played = false;                       // a left or right channel below ChannelCount
  bool right = false;                        // a right channel (else left)
  bool active = false;                       // its sample is sounding
  uint8_t note = 0;                          // last note started
  uint8_t instrument = 0;                    // instrument set; 0 none
  uint8_t volume = 0;                        // 0..64, global volume applied
  uint16_t period = 0;                       // pitch period; 0 none
  // The loudest sample of the block the card has just finished, after the
  // channel's volume: 0..128 of the mixer's full scale. 0 unless metering is on.
  uint8_t peak = 0;
};
ChannelState Channel(int channel);
// Measures every channel's peak while it mixes (off at the start: the intro
// does not need it).
void SetChannelMetering(bool on);
// A muted channel goes on playing (its sample position, its effects) without
// being heard; its peak is 0. No channel is muted at the start.
void SetChannelMuted(int channel, bool muted);
bool ChannelMuted(int channel);

// From the next tick on the song plays from row 0 of order position `order`
// (a marker entry there passes on as the order walk does; past the song's
// last position it ends or, with LoopSong, starts again). The pass counter
// starts afresh there. Also after the song's end: playback goes on.
void GoToOrder(uint8_t order);

}  // namespace player
