/* render FILE.s3m OUT.wav [RATE]: the whole song, played once by the intro's
 * own player through libsnowplay, as a 16-bit stereo WAV file at RATE Hz
 * (default: the rate the emulated card plays).
 *
 *   cc render.c $(pkg-config --cflags --libs snowplay) -o render
 */
#include <snowplay.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Shifting the value gives the low byte first whatever the host's byte order: 44100 (0xAC44) is
   stored as 44 AC 00 00. */
static void put_u32(unsigned char *at, uint32_t value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
  at[2] = (unsigned char)(value >> 16);
  at[3] = (unsigned char)(value >> 24);
}

static void put_u16(unsigned char *at, unsigned value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
}

/* The canonical 44-byte header of 16-bit PCM. */
static int write_header(FILE *out, uint32_t rate, uint32_t data_bytes) {
  unsigned char header[44];
  memcpy(header, "RIFF", 4);
  /* The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
     samples. */
  put_u32(header + 4, 36 + data_bytes);
  memcpy(header + 8, "WAVEfmt ", 8);
  put_u32(header + 16, 16);
  put_u16(header + 20, 1);
  put_u16(header + 22, 2);
  put_u32(header + 24, rate);
  /* A frame is two channels of 2 bytes, so 44100 Hz gives 176400 bytes a second. */
  put_u32(header + 28, rate * 4);
  put_u16(header + 32, 4);
  put_u16(header + 34, 16);
  memcpy(header + 36, "data", 4);
  put_u32(header + 40, data_bytes);
  /* Seeking to the start lets one function write both the first header and the final one. It
     leaves the position at byte 44, where the samples begin. */
  return fseek(out, 0, SEEK_SET) == 0 && fwrite(header, sizeof header, 1, out) == 1;
}

int main(int argc, char **argv) {
  snowplay_context *ctx = NULL;
  snowplay_info info;
  int card_rate = 0, card_channels = 0, rate = 0;
  int16_t frames[2 * 4096];
  unsigned char bytes[sizeof frames];
  uint32_t data_bytes = 0;
  long got;
  int write_failed = 0;
  FILE *out;
  size_t i;

  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: render FILE.s3m OUT.wav [RATE]\n");
    return 2;
  }
  if (snowplay_open_file(&ctx, argv[1], NULL) != SNOWPLAY_OK) {
    fprintf(stderr, "render: %s: %s\n", argv[1], snowplay_error_message(ctx));
    snowplay_destroy(ctx);
    return 2;
  }
  snowplay_get_info(ctx, &info);
  snowplay_get_card_format(ctx, &card_rate, &card_channels);
  rate = argc == 4 ? atoi(argv[3]) : card_rate;
  if (snowplay_set_output(ctx, rate, 2, SNOWPLAY_SAMPLE_S16) != SNOWPLAY_OK) {
    fprintf(stderr, "render: %s\n", snowplay_error_message(ctx));
    snowplay_destroy(ctx);
    return 2;
  }
  out = fopen(argv[2], "wb");
  /* The data size is not known yet, so a header with size 0 holds the first 44 bytes. It is
     written again after the last block. */
  if (out == NULL || !write_header(out, (uint32_t)rate, 0)) {
    fprintf(stderr, "render: cannot write %s\n", argv[2]);
    snowplay_destroy(ctx);
    return 1;
  }
  printf("%s (%s, %d channels, %.1f s) at %d Hz\n", info.title, info.tracker, info.channels, info.seconds, rate);
  /* The count is in stereo frames, so 4096 of them fill the 8192 samples of the buffer. Zero ends
     the loop normally, and a negative count is an error. */
  while ((got = snowplay_render(ctx, frames, 4096)) > 0) {
    /* WAV is little-endian whatever the machine. */
    for (i = 0; i < (size_t)got * 2; ++i) put_u16(bytes + 2 * i, (unsigned)(uint16_t)frames[i]);
    /* With items of 4 bytes, one frame each, the result compares directly with got. */
    if (fwrite(bytes, 4, (size_t)got, out) != (size_t)got) {
      write_failed = 1;
      break;
    }
    data_bytes += (uint32_t)got * 4;
  }
  /* A failed write leaves the loop with got still positive, so it passes this test and is reported
     below. */
  if (got < 0) {
    fprintf(stderr, "render: %s\n", snowplay_error_message(ctx));
    snowplay_destroy(ctx);
    fclose(out);
    return 1;
  }
  snowplay_destroy(ctx);
  /* The fclose result counts too, because buffered bytes may fail to reach the disk only then. */
  if (write_failed || !write_header(out, (uint32_t)rate, data_bytes) || fclose(out) != 0) {
    fprintf(stderr, "render: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
