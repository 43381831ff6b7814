/* The header as a C99 program sees it, every warning an error. */
#include <snowplay.h>

int main(void) {
  snowplay_settings settings = {0};
  snowplay_info info;
  (void)settings;
  (void)info;
  return snowplay_version() == SNOWPLAY_VERSION ? 0 : 1;
}
