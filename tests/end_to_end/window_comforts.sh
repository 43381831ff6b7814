#!/bin/sh
# The window's comforts on an X server of its own, driven by xdotool, with
# SDL's dummy sound device (which pulls the sound as a real one does):
# window_comforts.sh CASE INTRO DRIVE, CASE one of
#   shot    F12 writes the picture raw and at 4:3 into the user's pictures
#           folder ($XDG_PICTURES_DIR), a note says where; the shot after it
#           shows the same picture
#   quit    Ctrl+Q in the scenes, while paused, ends the program as closing
#           the window does: exit 0, its WAV written
#   pause   Pause stops the machine's clock (--until 3 does not come while it
#           lasts), Ctrl+P lets it go on (the run ends soon after)
#   volume  F9, Shift+F9 and F10 show the level in the title for two seconds
#   rest    an unmapped window costs below 1 % of a core within 2 s while the
#           machine plays on (whether the sound ran dry depends on how loaded
#           the host is, so that is left to the line at the end of a run)
#   close   closed in the middle of scene A's music (by CLOSE_WINDOW, the
#           fourth argument), the sound device's last sound fades out over
#           about 10 ms instead of stopping at full level (SDL's disk device,
#           which pulls the sound in real time, keeps what it played; a run
#           whose device ran dry just before the end measures nothing and is
#           tried again, three runs at most)
# Exits 0 when the case holds, 1 with what differed (also when Xvfb is there
# but does not start), 77 (skipped) without Xvfb or xdotool.
set -u
case_name=$1 intro=$2 drive=$3 close_window=${4:-}
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "no Xvfb or xdotool"; exit 77; }
work=$(mktemp -d)
intro_pid="" server_pid=""
trap 'kill $intro_pid $server_pid 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
server_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
DISPLAY=:$(cat "$work/display") SDL_AUDIODRIVER=dummy
if [ "$case_name" = close ]; then
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/sound.raw
  export SDL_DISKAUDIOFILE
fi
# Under the sanitizers: what the system's display and bus libraries keep
# until the process ends is not ours to free.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export DISPLAY SDL_AUDIODRIVER ASAN_OPTIONS

mkdir "$work/shots" "$work/run"
XDG_PICTURES_DIR="$work/shots"
export XDG_PICTURES_DIR
options=""
case $case_name in
  quit) options="--keys 1 --wav $work/run/show.wav" ;;
  pause) options="--keys 1 --until 3" ;;
esac
# Started elsewhere than the pictures folder: the shots must not land here.
(cd "$work/run" && exec "$intro" --drive "$drive" $options) >"$work/out" 2>"$work/err" &
intro_pid=$!
window=$(timeout 20 xdotool search --sync --name '^SNOW$' | head -n 1)
[ -n "$window" ] || { echo "no window"; cat "$work/err"; exit 1; }
sleep 1   # the setup screen is up

fail() { echo "$1"; cat "$work/err"; exit 1; }
wait_for_file() {
  for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
  fail "no $1"
}
# Width and height of a PNG from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
title() { xdotool getwindowname "$window"; }
# Nanoseconds the process has run, all threads together.
cpu_ns() { cat /proc/"$intro_pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }

case $case_name in
  shot)
    xdotool key --window "$window" F12
    wait_for_file "$work/shots/snow-0001-4x3.png"
    [ "$(png_size "$work/shots/snow-0001.png")" = 720x400 ] || fail "the raw shot is $(png_size "$work/shots/snow-0001.png")"
    [ "$(png_size "$work/shots/snow-0001-4x3.png")" = 720x540 ] || fail "the 4:3 shot is $(png_size "$work/shots/snow-0001-4x3.png")"
    grep -q "^intro: screenshot $work/shots/snow-0001.png (720x400), as shown $work/shots/snow-0001-4x3.png (720x540)\$" "$work/err" ||
      fail "no note of where the shot went"
    [ -z "$(ls "$work/run")" ] || fail "a shot in the current folder: $(ls "$work/run")"
    sleep 0.5
    xdotool key --window "$window" Print
    wait_for_file "$work/shots/snow-0002-4x3.png"
    cmp -s "$work/shots/snow-0001.png" "$work/shots/snow-0002.png" || fail "the picture after the shot changed" ;;
  volume)
    xdotool key --window "$window" F9 F9; sleep 0.3
    [ "$(title)" = "SNOW (volume -6 dB)" ] || fail "after F9 twice the title is '$(title)'"
    xdotool key --window "$window" shift+F9; sleep 0.3
    [ "$(title)" = "SNOW (volume muted)" ] || fail "after Shift+F9 the title is '$(title)'"
    xdotool key --window "$window" F10; sleep 0.3
    [ "$(title)" = "SNOW (volume -6 dB)" ] || fail "after F10 the title is '$(title)'"
    sleep 2.2
    [ "$(title)" = SNOW ] || fail "two seconds on the title is '$(title)'" ;;
  rest)
    xdotool windowunmap "$window"
    sleep 2
    before=$(cpu_ns); sleep 3; after=$(cpu_ns)
    share=$(( (after - before) / 30000000 ))   # in tenths of a per cent of one core
    [ "$share" -lt 10 ] || fail "hidden, the window costs $(( share / 10 )).$(( share % 10 )) % of a core"
    xdotool windowmap "$window"; sleep 0.5 ;;
  quit)
    sleep 2   # scene A
    xdotool key --window "$window" Pause
    sleep 0.5
    xdotool key --window "$window" ctrl+q
    for _ in $(seq 50); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$intro_pid"
    code=$?
    intro_pid=""
    [ "$code" -eq 0 ] || fail "after Ctrl+Q intro ended with $code"
    [ -s "$work/run/show.wav" ] || fail "after Ctrl+Q the WAV is not written"
    exit 0 ;;
  pause)
    xdotool key --window "$window" Pause
    [ "$(title)" = "SNOW (paused)" ] || { sleep 0.3; [ "$(title)" = "SNOW (paused)" ] || fail "paused, the title is '$(title)'"; }
    sleep 4
    kill -0 "$intro_pid" 2>/dev/null || fail "paused, the machine's clock went on to --until 3"
    xdotool key --window "$window" ctrl+p
    for _ in $(seq 50); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$intro_pid" 2>/dev/null && fail "after the pause the run did not go on to --until 3"
    wait "$intro_pid"
    code=$?
    intro_pid=""
    [ "$code" -eq 0 ] || fail "after the pause intro ended with $code"
    [ "$(grep -c . "$work/out")" -gt 0 ] || fail "no console text"
    exit 0 ;;
  close)
    xdotool key --window "$window" 1
    sleep 9   # scene A, its music playing
    "$close_window" "$window"
    for _ in $(seq 50); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$intro_pid" || fail "closed, the program ended with code $?"
    # Where the music ends (the last sample well above the card's resting
    # level), the loudest sample of its last millisecond against the loudest
    # of the 20 ms before its fade: a linear fade leaves a fifth or so, a cut
    # about all (music's own swell and ebb from millisecond to millisecond
    # keep the two apart by a half at least).
    python3 - "$work/sound.raw" <<'PY'
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read())
end = max(i for i, v in enumerate(samples) if abs(v) > 600) // 2
ms = 45454 // 1000
def peak(first, last):
    return max(abs(v) for v in samples[2 * first:2 * last + 2])
before, final = peak(end - 30 * ms, end - 10 * ms), peak(end - ms, end)
print(f"before the fade {before}, in its last millisecond {final}")
# No music in the 20 ms before the fade: the device ran dry just then (a
# loaded host), so this run cannot tell a fade from a cut.
sys.exit(3 if before <= 2000 else 0 if final * 5 <= before * 2 else 1)
PY
    verdict=$?
    if [ "$verdict" -eq 3 ] && [ "${CLOSE_ATTEMPT:-1}" -lt 3 ]; then
      echo "the device ran dry before the end; once more"
      kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$work"
      CLOSE_ATTEMPT=$(( ${CLOSE_ATTEMPT:-1} + 1 )) exec sh "$0" "$@"
    fi
    [ "$verdict" -ne 3 ] || fail "the device ran dry before the end in three runs: no fade to measure"
    [ "$verdict" -eq 0 ] || fail "the sound stopped without fading out"
    exit 0 ;;
esac

xdotool key --window "$window" Escape
for _ in $(seq 50); do kill -0 "$intro_pid" 2>/dev/null || break; sleep 0.1; done
wait "$intro_pid"
code=$?
intro_pid=""
[ "$code" -eq 0 ] || fail "intro ended with $code"
exit 0
