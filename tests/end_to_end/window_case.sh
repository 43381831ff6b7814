#!/bin/sh
# The window on an X server of its own, 1280x1024 and without a window
# manager, driven by xdotool: window_case.sh CASE INTRO DRIVE, CASE one of
#   size        the window opens at the largest whole scale of the usable area
#   fullscreen  F11 covers the display, F11 again gives back size and place
#   sound       without a sound card, one line of ours and none of ALSA's
#   software    SDL's software renderer asked for: the window draws the setup
#               screen on its own surface (needs xwd)
#   cpugl       no renderer asked for, and OpenGL drawn by the CPU (Xvfb's):
#               scene A plays without drawing through it
# Exits 0 when the case holds, 1 with what differed.
set -u
case_name=$1 intro=$2 drive=$3
work=$(mktemp -d)
intro_pid=""
trap 'kill "$intro_pid" "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

options=""
[ "$case_name" = sound ] || options=--mute
[ "$case_name" = software ] && export SDL_RENDER_DRIVER=software
[ "$case_name" = cpugl ] && options="$options --keys 1 --until 11"
"$intro" --drive "$drive" $options >"$work/out" 2>"$work/err" &
intro_pid=$!
window=$(timeout 20 xdotool search --sync --name '^SNOW$' | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/err"; exit 1; }
sleep 0.5

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "${X},${Y} ${WIDTH}x${HEIGHT}"
}
expect_geometry() {
  now=$(geometry)
  [ "$now" = "$1" ] || { echo "$2: the window is at $now, not $1"; exit 1; }
}

case $case_name in
  size)
    expect_geometry "0,32 1280x960" "at the start" ;;
  fullscreen)
    xdotool key --window "$window" F11; sleep 1
    expect_geometry "0,0 1280x1024" "fullscreen"
    xdotool key --window "$window" F11; sleep 1
    expect_geometry "0,32 1280x960" "back from fullscreen" ;;
  sound) ;;
  cpugl)
    # Mesa's CPU rasteriser draws in threads of its own, named llvmpipe-N
    # (softpipe draws in the program's): over 2 s of scene A they may have
    # run for a tenth of a second in all, where drawing through them takes
    # about a second and a half.
    llvmpipe_ticks() {
      total=0
      for task in /proc/"$intro_pid"/task/*; do
        case "$(cat "$task/comm" 2>/dev/null)" in
          llvmpipe*) total=$((total + $(awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "$task/stat"))) ;;
        esac
      done
      echo "$total"
    }
    sleep 6
    before=$(llvmpipe_ticks); sleep 2; after=$(llvmpipe_ticks)
    used=$((after - before))
    [ "$used" -le 10 ] || { echo "scene A drew through the CPU's OpenGL: $used ticks of its threads in 2 s"; exit 1; } ;;
  software)
    sleep 1
    xwd -root -silent >"$work/screen.xwd" || { echo "xwd failed"; exit 1; }
    # The setup screen's text and banner light some of the window, not none
    # and not all of it.
    python3 - "$work/screen.xwd" <<'CHECK' || exit 1
import struct, sys
data = open(sys.argv[1], "rb").read()
header = struct.unpack(">25I", data[:100])
size, width, height, line, colours = header[0], header[4], header[5], header[12], header[19]
pixels = data[size + colours * 12:]
lit = sum(1 for y in range(32, 32 + 960, 4) for x in range(0, 1280, 4)
          if pixels[y * line + x * 4:y * line + x * 4 + 3] != b"\0\0\0")
share = lit / (240 * 320)
if not 0.03 < share < 0.6:
    sys.exit(f"{share:.1%} of the window is lit")
CHECK
    ;;
esac

xdotool key --window "$window" Escape
for _ in $(seq 50); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
wait "$intro_pid"
code=$?
[ "$code" -eq 0 ] || { echo "intro ended with $code"; cat "$work/err"; exit 1; }
if [ "$case_name" = sound ] && grep -q '^ALSA lib' "$work/err"; then
  echo "ALSA's own lines on standard error:"; cat "$work/err"; exit 1
fi
if grep -v -q '^intro: ' "$work/err"; then
  echo "a line on standard error without the program's name:"; cat "$work/err"; exit 1
fi
exit 0
