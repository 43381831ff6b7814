/* libsnowplay: play S3M modules with the intro's own player, in C.
 *
 * The music takes the intro's whole road: the player's mixer fills its output
 * ring, the emulated DMA controller carries it to the emulated sound card, and
 * what the card plays (8-bit, at the card's rate) is what you get, resampled to
 * the rate you ask with libsamplerate when that differs from the card's.
 *
 *   snowplay_context *ctx = NULL;
 *   if (snowplay_open_file(&ctx, "song.s3m", NULL) != SNOWPLAY_OK) {
 *     fprintf(stderr, "%s\n", snowplay_error_message(ctx));
 *   } else {
 *     int16_t frames[2 * 1024];
 *     long got;
 *     snowplay_set_output(ctx, 48000, 2, SNOWPLAY_SAMPLE_S16);
 *     while ((got = snowplay_render(ctx, frames, 1024)) > 0) { ... }
 *   }
 *   snowplay_destroy(ctx);
 *
 * One module at a time per process: the player keeps its state at module
 * level, as the intro does. Opening a second one while one is open fails with
 * SNOWPLAY_ERROR_BUSY. A context may be used from any thread, one call at a
 * time (the library runs its machine on a thread of its own).
 *
 * Every call returns a status (SNOWPLAY_OK, 0, or a negative SNOWPLAY_ERROR_*)
 * except the version calls, snowplay_status_message, snowplay_error_message
 * and snowplay_destroy; the render calls return a count, or a negative status.
 * After a failure snowplay_error_message(ctx) says what went wrong.
 */
#ifndef SNOWPLAY_H
#define SNOWPLAY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define SNOWPLAY_API __attribute__((visibility("default")))
#else
#define SNOWPLAY_API
#endif

/* ---- Version: (major << 16) | (minor << 8) | patch. */
#define SNOWPLAY_VERSION_MAJOR 1
#define SNOWPLAY_VERSION_MINOR 0
#define SNOWPLAY_VERSION_PATCH 0
#define SNOWPLAY_VERSION ((SNOWPLAY_VERSION_MAJOR << 16) | (SNOWPLAY_VERSION_MINOR << 8) | SNOWPLAY_VERSION_PATCH)

/* ---- Statuses. -1 .. -12 are the player's own codes, as its loader and its
 * output report them. */
#define SNOWPLAY_OK 0
#define SNOWPLAY_ERROR_NOT_ENOUGH_MEMORY (-1)   /* DOS memory of the virtual PC ran out */
#define SNOWPLAY_ERROR_WRONG_FORMAT (-2)        /* not an S3M module */
#define SNOWPLAY_ERROR_FILE_CORRUPT (-3)        /* the module is damaged or cut short */
#define SNOWPLAY_ERROR_CANNOT_OPEN (-4)         /* the file cannot be opened */
#define SNOWPLAY_ERROR_PACKED_SAMPLE (-5)       /* a packed sample, which the player does not play */
#define SNOWPLAY_ERROR_NO_SOUND_DEVICE (-8)     /* the emulated card was not found */
#define SNOWPLAY_ERROR_NOTHING_TO_PLAY (-10)    /* the module has no order to play */
#define SNOWPLAY_ERROR_SAMPLE_TOO_LONG (-12)    /* a sample longer than the player takes */
#define SNOWPLAY_ERROR_ARGUMENT (-100)          /* a null pointer or a value out of range */
#define SNOWPLAY_ERROR_BUSY (-101)              /* another module is open in this process */
#define SNOWPLAY_ERROR_NOT_PLAYING (-102)       /* the context holds no module (its open failed) */
#define SNOWPLAY_ERROR_OUT_OF_MEMORY (-103)     /* the host's memory ran out */
#define SNOWPLAY_ERROR_SYSTEM (-104)            /* the host refused something (a scratch file, the resampler) */

/* ---- Sample formats of snowplay_set_output. */
#define SNOWPLAY_SAMPLE_S16 1                   /* int16_t, native byte order */
#define SNOWPLAY_SAMPLE_FLOAT 2                 /* float, -1 .. 1 */

/* ---- Resamplers of snowplay_set_resampler (libsamplerate's converters). */
#define SNOWPLAY_RESAMPLE_SINC_FAST 0           /* band-limited, 97 dB (the default) */
#define SNOWPLAY_RESAMPLE_SINC_MEDIUM 1         /* band-limited, 97 dB, a wider pass band, slower */
#define SNOWPLAY_RESAMPLE_LINEAR 2              /* linear interpolation: cheap, with some aliasing */

/* ---- The machine a module plays on. All zero (or a NULL pointer) is the default. */
typedef struct snowplay_settings {
  int card_rate;      /* Hz asked of the card, 4000..65535; 0: 45454 (the card lowers it as it must) */
  int card_mono;      /* non-zero: the card plays mono */
  int no_ems;         /* non-zero: no expanded memory; patterns and samples go to conventional memory */
  int repeat_count;   /* as snowplay_set_repeat_count: 0 once, N N more times, -1 for ever */
} snowplay_settings;

typedef struct snowplay_context snowplay_context;

/* What the module holds. Strings are code page 437 bytes, NUL-terminated. */
typedef struct snowplay_info {
  char title[29];
  char tracker[48];            /* the tracker that saved it, e.g. "Scream Tracker 3.20"; "" when not known */
  unsigned tracker_word;       /* the file's tracker word (Cwt/v) */
  int channels;                /* channels the player walks (some may be off: see snowplay_channel.played) */
  int orders;                  /* entries of the order list */
  int patterns;
  int instruments;
  int initial_speed, initial_tempo, global_volume;
  double seconds;              /* the song played once, as the sequencer steps it */
} snowplay_info;

typedef struct snowplay_instrument {
  char name[29];
  char file_name[13];
  int sampled;                 /* 1 a sampled instrument (else no sample data) */
  uint32_t length, loop_begin, loop_end;   /* bytes */
  int looped;
  int volume;                  /* default volume 0..64 */
  uint32_t c2_speed;           /* Hz of middle C */
} snowplay_instrument;

/* One cell of a pattern. A note is octave * 12 + semitone (0 is C-0). */
#define SNOWPLAY_NO_NOTE (-1)
#define SNOWPLAY_NOTE_CUT (-2)
typedef struct snowplay_cell {
  int note;                    /* or SNOWPLAY_NO_NOTE, SNOWPLAY_NOTE_CUT */
  int instrument;              /* 0 none */
  int volume;                  /* 0..64, -1 none */
  char command;                /* 'A'..'Z', or 0 none */
  int info;                    /* the command's parameter */
} snowplay_cell;

typedef struct snowplay_position {
  int order, pattern, row, tick, speed, tempo, global_volume;
  int passes;                  /* times the song has come back to where it had been */
  int ended;                   /* the song has ended (the render gives what the card still holds, then 0) */
  double seconds;              /* the card's frames handed out so far (rendered or read), in seconds */
} snowplay_position;

typedef struct snowplay_channel {
  int played;                  /* a channel the module plays (left or right) */
  int right;                   /* on the right (else left) */
  int active;                  /* a sample is sounding */
  int note;                    /* the last note started, as in snowplay_cell */
  int instrument;              /* 0 none */
  int volume;                  /* 0..64, the global volume applied */
  int peak;                    /* the loudest of the last block mixed, 0..128, after the volume */
  int muted;                   /* by snowplay_set_channel_mute or snowplay_solo_channel */
} snowplay_channel;

/* ---- Version. */
SNOWPLAY_API uint32_t snowplay_version(void);                 /* SNOWPLAY_VERSION of the library linked */
SNOWPLAY_API const char *snowplay_version_string(void);       /* "1.0.0" */
SNOWPLAY_API const char *snowplay_status_message(int status); /* a status in words, never NULL */

/* ---- Open and close. *ctx is set even when the open fails (so that the error
 * message can be read), NULL only when memory ran out; destroy it either way. */
SNOWPLAY_API int snowplay_open_file(snowplay_context **ctx, const char *path, const snowplay_settings *settings); /* loads the module and starts the card */
SNOWPLAY_API int snowplay_open_memory(snowplay_context **ctx, const void *data, size_t size, const snowplay_settings *settings); /* the same from a copy of size bytes */
SNOWPLAY_API void snowplay_destroy(snowplay_context *ctx);    /* stops and frees everything; NULL is allowed */

/* ---- Errors. */
SNOWPLAY_API const char *snowplay_error_message(const snowplay_context *ctx); /* the last failure's message, "" when none; valid until the next call on ctx */
SNOWPLAY_API int snowplay_error_status(const snowplay_context *ctx);          /* the last failure's status, SNOWPLAY_OK when none */

/* ---- Information. */
SNOWPLAY_API int snowplay_get_info(snowplay_context *ctx, snowplay_info *info);          /* the module's values and the song's length */
SNOWPLAY_API int snowplay_get_instrument(snowplay_context *ctx, int number, snowplay_instrument *instrument); /* instrument 1..instruments */
SNOWPLAY_API int snowplay_get_order(snowplay_context *ctx, int position, int *pattern);  /* the order list's entry: a pattern, 254 skip, 255 end */
SNOWPLAY_API int snowplay_get_cell(snowplay_context *ctx, int pattern, int row, int channel, snowplay_cell *cell); /* a cell of a pattern, row 0..63 */

/* ---- Render. */
SNOWPLAY_API int snowplay_set_output(snowplay_context *ctx, int rate, int channels, int sample_format); /* rate 4000..192000 Hz (0: the card's), 1 or 2 channels, SNOWPLAY_SAMPLE_*; default the card's rate, 2, S16 */
SNOWPLAY_API int snowplay_set_resampler(snowplay_context *ctx, int resampler); /* SNOWPLAY_RESAMPLE_*, for a rate other than the card's; restarts the conversion */
SNOWPLAY_API long snowplay_render(snowplay_context *ctx, void *buffer, size_t frames); /* fills up to frames interleaved frames; the frames written, fewer only at the end, 0 after it, or a negative status */
SNOWPLAY_API int snowplay_get_card_format(snowplay_context *ctx, int *rate, int *channels); /* the rate the card plays and its channels (1, 2) */
SNOWPLAY_API long snowplay_read_card_bytes(snowplay_context *ctx, uint8_t *buffer, size_t bytes); /* the next bytes the card played (unsigned 8-bit, left first), whole frames (room for one at least); the count, 0 at the end, or a negative status */

/* ---- Position and looping. The position, the channels and what the controls
 * change are the player's, which mixes the card's ring ahead of what the card
 * has played: about a quarter of a second ahead of the sound last rendered. */
SNOWPLAY_API int snowplay_get_position(snowplay_context *ctx, snowplay_position *position); /* where the song is */
SNOWPLAY_API int snowplay_set_order(snowplay_context *ctx, int order);     /* plays on from row 0 of order position order (0..orders - 1) */
SNOWPLAY_API int snowplay_set_repeat_count(snowplay_context *ctx, int count); /* from now: 0 ends the song where it ends (or comes back), N after N more times, -1 never */

/* ---- Channels, 0 .. channels - 1. */
SNOWPLAY_API int snowplay_get_channel(snowplay_context *ctx, int channel, snowplay_channel *state); /* its note, instrument, volume and peak */
SNOWPLAY_API int snowplay_set_channel_mute(snowplay_context *ctx, int channel, int muted); /* a muted channel plays on unheard */
SNOWPLAY_API int snowplay_solo_channel(snowplay_context *ctx, int channel); /* mutes every channel but this one; -1 unmutes them all */

#ifdef __cplusplus
}
#endif

#endif /* SNOWPLAY_H */
