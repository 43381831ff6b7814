// The C face of the player: each context holds the module's summary (read on
// a machine of its own at open) and the stepped render that plays it, and
// turns the card's bytes into the caller's frames.
#include "lib/snowplay/include/snowplay.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "apps/module_summary.h"
#include "apps/s3m_info/tracker_name.h"
#include "apps/stepped_render.h"
#include "lib/snowplay/frame_converter.h"
#include "lib/snowplay/open_request.h"
#include "lib/snowplay/scratch_module.h"
#include "player/player.h"
#include "s3m/s3m_layout.h"

// The state behind the opaque C handle. The summary answers questions about the module without
// touching the machine; the render is what plays, and the output converter pulls card bytes from
// it. A context outlives a failed open so that its status and message can be read, hence each call
// must check the summary or the render before using it.
struct snowplay_context {
  int status = SNOWPLAY_OK;
  std::string message;
  bool holdsTheMachine = false;              // this context opened the process's one module
  apps::ModuleSummary summary;
  // Null until an open gets as far as starting it, and null again after a refusal; Playable tests
  // exactly this.
  std::unique_ptr<apps::SteppedRender> render;
  // Taken from the started render, not from the settings, since the card may play at another rate
  // than the one asked for.
  apps::RenderFormat card;
  snowplay::FrameConverter output;
  // Kept here so that a later snowplay_set_output starts its conversion with the same choice.
  int resampler = SNOWPLAY_RESAMPLE_SINC_FAST;
  // Counts frames at the card's rate, not the caller's. Rendering and reading raw bytes both add
  // to it, and the position's seconds come from it.
  uint64_t cardFramesRead = 0;
};

namespace {

// The process's one module (the player's state is module-level).
std::atomic<bool> machineTaken{false};

// Limits on the caller's rate only; a rate of 0 is replaced by the card's before they are applied.
constexpr int kLowestOutputRate = 4000;
constexpr int kHighestOutputRate = 192000;

// Records the failure and hands the status back, so a caller can fail and return in one statement.
// A null context is allowed: the status is then the whole answer.
int Fail(snowplay_context* ctx, int status, std::string message) {
  if (ctx != nullptr) {
    ctx->status = status;
    ctx->message = std::move(message);
  }
  return status;
}

// Wipes the last failure, so the status and message describe the latest call. Unlike Fail it needs
// a context.
int Succeed(snowplay_context* ctx) {
  ctx->status = SNOWPLAY_OK;
  ctx->message.clear();
  return SNOWPLAY_OK;
}

// The intro's messages stand between spaces of their own.
std::string Trimmed(const std::string& text) {
  // For two spaces, "no card" and one space, first is 2 and the last non-space is at 8, so 7
  // characters are kept. Text of spaces alone, or none, gives an empty string.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Cuts what does not fit and always ends with a NUL: a 29-byte title keeps at most 28 characters.
// The size must be at least 1, or size - 1 would wrap round.
void CopyString(char* to, size_t size, const std::string& from) {
  const size_t count = std::min(size - 1, from.size());
  std::memcpy(to, from.data(), count);
  to[count] = '\0';
}

// The octave is in the high four bits and the semitone in the low four: 0x4A becomes 4 * 12 + 10 =
// 58. The two special values are tested first, as the arithmetic would turn them into ordinary
// numbers.
int NoteNumber(uint8_t note) {
  if (note == s3m::kNoNote) return SNOWPLAY_NO_NOTE;
  if (note == s3m::kNoteCut) return SNOWPLAY_NOTE_CUT;
  return (note >> 4) * 12 + (note & 0x0F);
}

// What every call on the module checks first: a context, the pointers it
// fills, a module loaded.
int CheckLoaded(snowplay_context* ctx, bool pointersGiven) {
  // The context may itself be the null pointer here, which Fail accepts; the next line may then
  // use it freely.
  if (ctx == nullptr || !pointersGiven) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a null pointer");
  if (!ctx->summary.loaded) return Fail(ctx, SNOWPLAY_ERROR_NOT_PLAYING, "no module is open in this context");
  return SNOWPLAY_OK;
}

// A channel of the module (or -1, "none", where that means something).
int CheckChannel(snowplay_context* ctx, int channel, bool noneAllowed) {
  // Channels count from 0, so with 8 of them 0..7 pass. Only soloing lets -1 through.
  if ((channel == -1 && noneAllowed) || (channel >= 0 && channel < ctx->summary.info.ChannelCount)) return SNOWPLAY_OK;
  return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no channel " + std::to_string(channel));
}

// A context that plays: the call may go on.
bool Playable(snowplay_context* ctx) {
  if (ctx->render) return true;
  Fail(ctx, SNOWPLAY_ERROR_NOT_PLAYING, "no module is open in this context (its open failed)");
  return false;
}

// Runs `call` on the machine; false (with the context's failure) once the
// program there has ended.
bool OnMachine(snowplay_context* ctx, const std::function<void()>& call) {
  // Two failures end in false: no render at all, recorded by Playable, and a render whose program
  // has finished, recorded below. A caller that must tell them apart looks at ctx->render.
  if (!Playable(ctx)) return false;
  if (ctx->render->OnMachine(call)) return true;
  Fail(ctx, SNOWPLAY_ERROR_NOT_PLAYING, "the player has stopped: " + Trimmed(ctx->render->Result().message));
  return false;
}

// The machine a context's settings describe.
apps::RenderRequest RequestOf(const std::string& path, const snowplay_settings* settings) {
  // Starts from the request's own defaults; with null settings only the module's path is set.
  apps::RenderRequest request;
  request.module = path;
  if (settings != nullptr) {
    // Zero leaves the default rate. The narrowing to 16 bits loses nothing, because Open has
    // already limited the rate to 65535.
    if (settings->card_rate != 0) request.rate = uint16_t(settings->card_rate);
    request.stereo = settings->card_mono == 0;
    request.machine.ems = settings->no_ems == 0;
    // Every negative count becomes -1, for ever: -7 gives -1, while 3 stays 3.
    request.loops = std::max(settings->repeat_count, -1);
  }
  return request;
}

// Claims the machine, reads the summary, then starts the render, in that order: both steps run the
// player, whose state is shared by the whole process. On success the context is ready to render in
// the default output format.
int OpenRequest(snowplay_context* ctx, const apps::RenderRequest& request) {
  // The exchange tests and sets in one step, so of two threads opening at once only one gets
  // through. The loser's holdsTheMachine stays false, and destroying it leaves the winner's claim
  // alone.
  if (machineTaken.exchange(true)) {
    return Fail(ctx, SNOWPLAY_ERROR_BUSY,
                "another module is open in this process: the player plays one at a time (destroy its context first)");
  }
  // Set before anything below can throw; if something does, snowplay_destroy still gives the claim
  // back.
  ctx->holdsTheMachine = true;
  // A refused module leaves the machine to the next.
  const auto refuse = [ctx](int status, const std::string& message) {
    // The render has to be gone before the flag is cleared, or another context could start on a
    // machine still in use.
    ctx->render.reset();
    ctx->holdsTheMachine = false;
    machineTaken = false;
    return Fail(ctx, status, Trimmed(message));
  };
  ctx->summary = apps::SummariseModule(request);
  if (!ctx->summary.loaded) return refuse(ctx->summary.error, ctx->summary.message);
  ctx->render = std::make_unique<apps::SteppedRender>(request);
  if (!ctx->render->Playing()) {
    // A copy, because refuse destroys the render before it uses the message.
    const apps::RenderResult result = ctx->render->Result();
    // A render that is not playing yet reports no error code is given the sound device status, so
    // that the open cannot return 0.
    return refuse(result.error != 0 ? result.error : SNOWPLAY_ERROR_NO_SOUND_DEVICE, result.message);
  }
  ctx->card = ctx->render->Result().format;
  // The default output: the card's own rate, so no resampler is needed, with 2 channels of 16-bit
  // samples.
  ctx->output.Start(ctx->card.rate, ctx->card.channels, ctx->card.rate, 2, SNOWPLAY_SAMPLE_S16, ctx->resampler);
  // Turned on for the whole life of the render, for the peaks that snowplay_get_channel reports.
  ctx->render->OnMachine([] { player::SetChannelMetering(true); });
  return Succeed(ctx);
}

// A module in memory is read from its scratch file, which the caller keeps
// until the render has loaded it.
int Open(snowplay_context** out, const std::string& path, const snowplay_settings* settings) {
  // Must come before RequestOf, which narrows the rate to 16 bits: 70000 would otherwise wrap to
  // 4464 and look valid.
  if (settings != nullptr && (settings->card_rate != 0 && (settings->card_rate < 4000 || settings->card_rate > 65535))) {
    return Fail(*out, SNOWPLAY_ERROR_ARGUMENT, "the card's rate must be 4000..65535 Hz");
  }
  return OpenRequest(*out, RequestOf(path, settings));
}

// Every entry point keeps C++ exceptions out of C.
template <typename Call>
auto Guarded(snowplay_context* ctx, Call&& call) -> decltype(call()) {
  try {
    return call();
  } catch (const std::bad_alloc&) {
    return Fail(ctx, SNOWPLAY_ERROR_OUT_OF_MEMORY, "out of memory");
  } catch (const std::exception& e) {
    return Fail(ctx, SNOWPLAY_ERROR_SYSTEM, e.what());
  }
}

// Does not throw when memory runs out: *ctx is then null, as the header promises, and the caller
// returns the status alone.
snowplay_context* NewContext(snowplay_context** ctx) {
  *ctx = new (std::nothrow) snowplay_context;
  return *ctx;
}

}  // namespace

int snowplay::OpenWithRequest(snowplay_context** ctx, const apps::RenderRequest& request) {
  // With nowhere to put a context there is nowhere to keep a message either, so only the status
  // tells.
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (NewContext(ctx) == nullptr) return SNOWPLAY_ERROR_OUT_OF_MEMORY;
  return Guarded(*ctx, [&] { return OpenRequest(*ctx, request); });
}

extern "C" {

uint32_t snowplay_version(void) { return SNOWPLAY_VERSION; }

// Two macros are needed because # does not expand its argument. The outer one expands the version
// names to numbers first, the inner one quotes them, and the adjacent literals join into "1.0.0".
#define SNOWPLAY_TEXT(x) #x
#define SNOWPLAY_VERSION_TEXT(a, b, c) SNOWPLAY_TEXT(a) "." SNOWPLAY_TEXT(b) "." SNOWPLAY_TEXT(c)
const char* snowplay_version_string(void) {
  return SNOWPLAY_VERSION_TEXT(SNOWPLAY_VERSION_MAJOR, SNOWPLAY_VERSION_MINOR, SNOWPLAY_VERSION_PATCH);
}

const char* snowplay_status_message(int status) {
  switch (status) {
    case SNOWPLAY_OK: return "success";
    case SNOWPLAY_ERROR_NOT_ENOUGH_MEMORY: return "not enough DOS memory on the virtual PC";
    case SNOWPLAY_ERROR_WRONG_FORMAT: return "not an S3M module";
    case SNOWPLAY_ERROR_FILE_CORRUPT: return "the module is damaged";
    case SNOWPLAY_ERROR_CANNOT_OPEN: return "the file cannot be opened";
    case SNOWPLAY_ERROR_PACKED_SAMPLE: return "a packed sample";
    case SNOWPLAY_ERROR_NO_SOUND_DEVICE: return "no sound card";
    case SNOWPLAY_ERROR_NOTHING_TO_PLAY: return "nothing to play";
    case SNOWPLAY_ERROR_SAMPLE_TOO_LONG: return "a sample too long";
    case SNOWPLAY_ERROR_ARGUMENT: return "a bad argument";
    case SNOWPLAY_ERROR_BUSY: return "another module is open";
    case SNOWPLAY_ERROR_NOT_PLAYING: return "no module is open in this context";
    case SNOWPLAY_ERROR_OUT_OF_MEMORY: return "out of memory";
    case SNOWPLAY_ERROR_SYSTEM: return "the system refused";
    // Negative codes without a case, such as -6, are put down to the player; positive ones, such
    // as 3, are no status at all.
    default: return status < 0 ? "the player refused" : "unknown status";
  }
}

int snowplay_open_file(snowplay_context** ctx, const char* path, const snowplay_settings* settings) {
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (NewContext(ctx) == nullptr) return SNOWPLAY_ERROR_OUT_OF_MEMORY;
  // Checked before the lambda turns the path into a std::string, which must not be built from a
  // null pointer. The context exists by now, so the message can be read from it.
  if (path == nullptr) return Fail(*ctx, SNOWPLAY_ERROR_ARGUMENT, "no file name");
  return Guarded(*ctx, [&] { return Open(ctx, path, settings); });
}

int snowplay_open_memory(snowplay_context** ctx, const void* data, size_t size, const snowplay_settings* settings) {
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (NewContext(ctx) == nullptr) return SNOWPLAY_ERROR_OUT_OF_MEMORY;
  // A null pointer with size 0 passes: it gives an empty file, which is left to the loader to
  // judge.
  if (data == nullptr && size != 0) return Fail(*ctx, SNOWPLAY_ERROR_ARGUMENT, "no data");
  return Guarded(*ctx, [&] {
    std::string problem;
    // Lives until the lambda returns, so the file is there for both the summary and the render;
    // the folder goes on success and failure alike.
    std::optional<snowplay::ScratchModule> scratch = snowplay::ScratchModule::Write(data, size, problem);
    if (!scratch) return Fail(*ctx, SNOWPLAY_ERROR_SYSTEM, problem);
    return Open(ctx, scratch->path(), settings);
  });
}

void snowplay_destroy(snowplay_context* ctx) {
  if (ctx == nullptr) return;
  try {
    // Ends the render before the claim below is released, so that the next open finds the machine
    // free.
    ctx->render.reset();
  } catch (...) {
  }
  // A context refused as busy never held the machine and must not free it for others.
  if (ctx->holdsTheMachine) machineTaken = false;
  delete ctx;
}

const char* snowplay_error_message(const snowplay_context* ctx) {
  // A null context is what an open leaves behind when memory ran out, hence this text and the
  // matching status below.
  return ctx == nullptr ? "no context (out of memory)" : ctx->message.c_str();
}

int snowplay_error_status(const snowplay_context* ctx) {
  return ctx == nullptr ? SNOWPLAY_ERROR_OUT_OF_MEMORY : ctx->status;
}

// Answers from the summary taken at open, so it neither waits for the machine nor depends on the
// song still playing.
int snowplay_get_info(snowplay_context* ctx, snowplay_info* info) {
  if (const int status = CheckLoaded(ctx, info != nullptr); status != SNOWPLAY_OK) return status;
  const player::ModuleInfoRecord& m = ctx->summary.info;
  *info = snowplay_info{};
  CopyString(info->title, sizeof info->title, m.Title);
  CopyString(info->tracker, sizeof info->tracker, s3m_info::TrackerName(m.TrackerWord));
  info->tracker_word = m.TrackerWord;
  info->channels = m.ChannelCount;
  info->orders = m.OrderCount;
  info->patterns = m.PatternCount;
  info->instruments = m.InstrumentCount;
  info->initial_speed = m.InitialSpeed;
  info->initial_tempo = m.InitialTempo;
  info->global_volume = m.GlobalVolume;
  info->seconds = ctx->summary.seconds;
  return Succeed(ctx);
}

int snowplay_get_instrument(snowplay_context* ctx, int number, snowplay_instrument* instrument) {
  if (const int status = CheckLoaded(ctx, instrument != nullptr); status != SNOWPLAY_OK) return status;
  // Instruments count from 1 for the caller and from 0 in the vector: number 1 reads element 0.
  if (number < 1 || size_t(number) > ctx->summary.instruments.size()) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no instrument " + std::to_string(number));
  }
  const player::InstrumentView& view = ctx->summary.instruments[size_t(number - 1)];
  *instrument = snowplay_instrument{};
  CopyString(instrument->name, sizeof instrument->name, view.name);
  CopyString(instrument->file_name, sizeof instrument->file_name, view.fileName);
  instrument->sampled = view.type == 1;
  instrument->length = view.length;
  instrument->loop_begin = view.loopBegin;
  instrument->loop_end = view.loopEnd;
  instrument->looped = view.looped;
  instrument->volume = view.volume;
  instrument->c2_speed = view.c2Speed;
  return Succeed(ctx);
}

int snowplay_get_order(snowplay_context* ctx, int position, int* pattern) {
  if (const int status = CheckLoaded(ctx, pattern != nullptr); status != SNOWPLAY_OK) return status;
  if (position < 0 || size_t(position) >= ctx->summary.orders.size()) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no order position " + std::to_string(position));
  }
  *pattern = ctx->summary.orders[size_t(position)];
  return Succeed(ctx);
}

int snowplay_get_cell(snowplay_context* ctx, int pattern, int row, int channel, snowplay_cell* cell) {
  if (const int status = CheckLoaded(ctx, cell != nullptr); status != SNOWPLAY_OK) return status;
  const int channels = ctx->summary.info.ChannelCount;
  if (pattern < 0 || size_t(pattern) >= ctx->summary.patterns.size() || row < 0 || row >= s3m::kRowsPerPattern ||
      channel < 0 || channel >= channels) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no such cell");
  }
  const std::vector<player::PatternCell>& cells = ctx->summary.patterns[size_t(pattern)];
  // An empty cell, which is the answer for every row and channel of a pattern stored without
  // cells.
  player::PatternCell c{s3m::kNoNote, 0, s3m::kNoVolume, 0, 0};
  // Cells lie row after row, one per channel: with 8 channels, row 2, channel 3 is element 2 * 8 +
  // 3 = 19.
  if (!cells.empty()) c = cells[size_t(row * channels + channel)];
  cell->note = NoteNumber(c.note);
  cell->instrument = c.instrument;
  cell->volume = c.volume == s3m::kNoVolume ? -1 : c.volume;
  // Commands 1..26 become 'A'..'Z', so 4 gives 'D'. Any other value counts as no command, and its
  // parameter is then reported as 0 as well.
  cell->command = c.command >= 1 && c.command <= 26 ? char('A' + c.command - 1) : 0;
  cell->info = cell->command != 0 ? c.info : 0;
  return Succeed(ctx);
}

int snowplay_set_output(snowplay_context* ctx, int rate, int channels, int sample_format) {
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (!Playable(ctx)) return ctx->status;
  if (rate == 0) rate = ctx->card.rate;
  if (rate < kLowestOutputRate || rate > kHighestOutputRate || (channels != 1 && channels != 2) ||
      (sample_format != SNOWPLAY_SAMPLE_S16 && sample_format != SNOWPLAY_SAMPLE_FLOAT)) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "the output needs a rate of 4000..192000 Hz, 1 or 2 channels and a sample format");
  }
  return Guarded(ctx, [&] {
    std::string problem;
    // Starts a new conversion even when nothing changes, so input the old one still held is
    // dropped.
    if (!ctx->output.Start(ctx->card.rate, ctx->card.channels, rate, channels, sample_format, ctx->resampler, &problem)) {
      return Fail(ctx, SNOWPLAY_ERROR_SYSTEM, problem);
    }
    return Succeed(ctx);
  });
}

int snowplay_set_resampler(snowplay_context* ctx, int resampler) {
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (!Playable(ctx)) return ctx->status;
  if (resampler != SNOWPLAY_RESAMPLE_SINC_FAST && resampler != SNOWPLAY_RESAMPLE_SINC_MEDIUM &&
      resampler != SNOWPLAY_RESAMPLE_LINEAR) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no resampler " + std::to_string(resampler));
  }
  ctx->resampler = resampler;
  // Goes through snowplay_set_output with the format now in force, since a converter takes its
  // resampler only when it starts.
  return snowplay_set_output(ctx, ctx->output.rate(), ctx->output.channels(), ctx->output.format());
}

long snowplay_render(snowplay_context* ctx, void* buffer, size_t frames) {
  if (ctx == nullptr || (buffer == nullptr && frames != 0)) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a null pointer");
  if (!Playable(ctx)) return ctx->status;
  return Guarded(ctx, [&]() -> long {
    // The converter calls this whenever it needs input, perhaps several times or not at all for
    // one render. The count is in bytes: 2048 from a stereo card add 1024 frames.
    const auto readCard = [ctx](std::span<uint8_t> bytes) {
      const size_t count = ctx->render->Read(bytes);
      ctx->cardFramesRead += count / size_t(ctx->card.channels);
      return count;
    };
    std::string problem;
    const std::optional<size_t> written = ctx->output.Render(buffer, frames, readCard, &problem);
    // An empty result is a resampler failure; a result of 0 is the end of the sound and counts as
    // success.
    if (!written) return Fail(ctx, SNOWPLAY_ERROR_SYSTEM, problem);
    Succeed(ctx);
    return long(std::min<size_t>(*written, size_t(LONG_MAX)));
  });
}

int snowplay_get_card_format(snowplay_context* ctx, int* rate, int* channels) {
  if (ctx == nullptr || rate == nullptr || channels == nullptr) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a null pointer");
  if (!Playable(ctx)) return ctx->status;
  *rate = ctx->card.rate;
  *channels = ctx->card.channels;
  return Succeed(ctx);
}

long snowplay_read_card_bytes(snowplay_context* ctx, uint8_t* buffer, size_t bytes) {
  if (ctx == nullptr || (buffer == nullptr && bytes != 0)) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a null pointer");
  if (!Playable(ctx)) return ctx->status;
  // Fewer bytes than a frame would read nothing, which is the end's answer.
  if (bytes < size_t(ctx->card.channels)) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "room for less than a frame");
  return Guarded(ctx, [&]() -> long {
    // Capping the request keeps the count within a long, so it can never look like a negative
    // status.
    const size_t count = ctx->render->Read(std::span<uint8_t>(buffer, std::min<size_t>(bytes, size_t(LONG_MAX))));
    ctx->cardFramesRead += count / size_t(ctx->card.channels);
    Succeed(ctx);
    return long(count);
  });
}

int snowplay_get_position(snowplay_context* ctx, snowplay_position* position) {
  if (ctx == nullptr || position == nullptr) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a null pointer");
  return Guarded(ctx, [&] {
    player::SongState song;
    // The lambda fills the local on the machine's side, and the caller's struct is written only
    // afterwards. The failure recorded when the program has ended is wiped by Succeed below, so
    // asking after the end is no error.
    if (!OnMachine(ctx, [&] { song = player::CurrentSong(); })) {
      // After the program's end the song stays where it ended.
      if (!ctx->render) return ctx->status;
      song = ctx->render->LastSong();
      song.ended = true;
    }
    *position = snowplay_position{};
    position->order = song.order;
    position->pattern = song.pattern;
    position->row = song.row;
    position->tick = song.tick;
    position->speed = song.speed;
    position->tempo = song.tempo;
    position->global_volume = song.globalVolume;
    position->passes = int(song.passes);
    position->ended = song.ended;
    // Card frames over the card's rate: 44100 frames at 22050 Hz are 2.0 seconds, whatever the
    // output rate.
    position->seconds = double(ctx->cardFramesRead) / ctx->card.rate;
    return Succeed(ctx);
  });
}

int snowplay_set_order(snowplay_context* ctx, int order) {
  if (const int status = CheckLoaded(ctx, true); status != SNOWPLAY_OK) return status;
  // Checked against the summary's order list, before the value is narrowed to the byte the player
  // takes.
  if (order < 0 || size_t(order) >= ctx->summary.orders.size()) {
    return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "no order position " + std::to_string(order));
  }
  return Guarded(ctx, [&] {
    return OnMachine(ctx, [order] { player::GoToOrder(uint8_t(order)); }) ? Succeed(ctx) : ctx->status;
  });
}

int snowplay_set_repeat_count(snowplay_context* ctx, int count) {
  if (ctx == nullptr) return SNOWPLAY_ERROR_ARGUMENT;
  if (count < -1) return Fail(ctx, SNOWPLAY_ERROR_ARGUMENT, "a repeat count is -1 (for ever) or more");
  return Guarded(ctx, [&] {
    const bool done = OnMachine(ctx, [count] {
      player::LoopSong = count != 0;
      // The limit is absolute, so the passes already made are added: after 1 pass, a count of 2
      // gives 1 + 2 + 1 = 4, and a count of 0 gives 2. For ever is passed as 0, which a finite
      // count does not normally produce because of the + 1.
      player::SetPassLimit(count < 0 ? 0 : player::SongPasses() + uint32_t(count) + 1);
    });
    return done ? Succeed(ctx) : ctx->status;
  });
}

int snowplay_get_channel(snowplay_context* ctx, int channel, snowplay_channel* state) {
  if (const int status = CheckLoaded(ctx, state != nullptr); status != SNOWPLAY_OK) return status;
  if (const int status = CheckChannel(ctx, channel, false); status != SNOWPLAY_OK) return status;
  return Guarded(ctx, [&] {
    player::ChannelState c;
    bool muted = false;
    // State and mute flag are fetched in one call, so they belong to the same moment of the song.
    if (!OnMachine(ctx, [&] {
          c = player::Channel(channel);
          muted = player::ChannelMuted(channel);
        })) {
      return ctx->status;
    }
    *state = snowplay_channel{};
    state->played = c.played;
    state->right = c.right;
    state->active = c.active;
    state->note = NoteNumber(c.note);
    state->instrument = c.instrument;
    state->volume = c.volume;
    state->peak = c.peak;
    state->muted = muted;
    return Succeed(ctx);
  });
}

int snowplay_set_channel_mute(snowplay_context* ctx, int channel, int muted) {
  if (const int status = CheckLoaded(ctx, true); status != SNOWPLAY_OK) return status;
  if (const int status = CheckChannel(ctx, channel, false); status != SNOWPLAY_OK) return status;
  return Guarded(ctx, [&] {
    return OnMachine(ctx, [&] { player::SetChannelMuted(channel, muted != 0); }) ? Succeed(ctx) : ctx->status;
  });
}

int snowplay_solo_channel(snowplay_context* ctx, int channel) {
  if (const int status = CheckLoaded(ctx, true); status != SNOWPLAY_OK) return status;
  if (const int status = CheckChannel(ctx, channel, true); status != SNOWPLAY_OK) return status;
  const int channels = ctx->summary.info.ChannelCount;
  return Guarded(ctx, [&] {
    const bool done = OnMachine(ctx, [&] {
      // Sets every channel, so earlier mutes are overwritten. Solo of 2 among 4 mutes 0, 1 and 3
      // and unmutes 2; with -1 the first test fails for each channel and all are unmuted.
      for (int c = 0; c < channels; ++c) player::SetChannelMuted(c, channel >= 0 && c != channel);
    });
    return done ? Succeed(ctx) : ctx->status;
  });
}

}  // extern "C"
