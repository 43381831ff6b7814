#!/usr/bin/env bash
# CPU use of the window front end under a virtual X display: the whole
# process and each of its threads, in the setup menu and in scene A, with
# SDL's OpenGL renderer and with its software renderer.
#
#   bench/window_cpu.sh [INTRO]        (default: build/src/host/intro)
#
# Environment: SAMPLE (seconds sampled per run, default 40), RUNS (runs per
# case, default 1), RENDERERS (default "opengl software"), PHASES (default
# "menu sceneA"), MENU_WARMUP and SCENE_WARMUP (seconds from the start to the
# sample, defaults 3 and 10). Needs Xvfb (apt-get install xvfb).
#
# Figures are percent of one core over the sample, from utime + stime in
# /proc. The display thread is the main one (its name is the program's);
# threads SDL's renderer starts (llvmpipe under Xvfb) count as "renderer".
set -euo pipefail
cd "$(dirname "$0")/.."
intro="$(realpath "${1:-build/src/host/intro}")"
sample="${SAMPLE:-40}"
runs="${RUNS:-1}"
renderers="${RENDERERS:-opengl software}"
phases="${PHASES:-menu sceneA}"
menu_warmup="${MENU_WARMUP:-3}"
scene_warmup="${SCENE_WARMUP:-10}"
tick="$(getconf CLK_TCK)"

command -v Xvfb >/dev/null || { echo "window_cpu: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
[ -x "$intro" ] || { echo "window_cpu: no program at $intro" >&2; exit 1; }

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window_cpu: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
intro_pid=""
cleanup() {
  [ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

# "name ticks" for each thread of process $1, the display thread named so.
thread_ticks() {
  local pid=$1 task name
  for task in /proc/"$pid"/task/*; do
    name="$(cat "$task/comm" 2>/dev/null)" || continue
    if [ "${task##*/}" = "$pid" ]; then name=display; fi
    case "$name" in llvmpipe*|gallium*|swrast*) name=renderer ;; esac
    awk -v n="$name" '{ sub(/^.*\) /, ""); print n, $12 + $13 }' "$task/stat" 2>/dev/null || true
  done
}

# Sums the ticks per name: "name ticks" lines in, "name ticks" lines out.
sum_by_name() { awk '{ t[$1] += $2 } END { for (n in t) print n, t[n] }'; }

echo "phase   renderer  process  display  machine  audio  renderer  other   (% of one core, ${sample} s)"
for phase in $phases; do
  for renderer in $renderers; do
    for _ in $(seq "$runs"); do
      keys=(); warmup="$menu_warmup"
      if [ "$phase" = sceneA ]; then keys=(--keys 1); warmup="$scene_warmup"; fi
      DISPLAY="$display" SDL_RENDER_DRIVER="$renderer" SDL_AUDIODRIVER=dummy \
        "$intro" --scale 2 "${keys[@]}" >/dev/null 2>&1 &
      intro_pid=$!
      sleep "$warmup"
      before="$(thread_ticks "$intro_pid" | sum_by_name)"
      sleep "$sample"
      after="$(thread_ticks "$intro_pid" | sum_by_name)"
      kill "$intro_pid" 2>/dev/null || true
      wait "$intro_pid" 2>/dev/null || true
      intro_pid=""
      awk -v phase="$phase" -v renderer="$renderer" -v span="$sample" -v tick="$tick" '
        NR == FNR { start[$1] = $2; next }
        { used[$1] = $2 - start[$1]; total += used[$1] }
        END {
          pct = 100 / (span * tick)
          other = total - used["display"] - used["machine"] - used["audio"] - used["renderer"]
          printf "%-7s %-9s %7.1f  %7.1f  %7.1f  %5.1f  %8.1f  %5.1f\n", phase, renderer, total * pct,
                 used["display"] * pct, used["machine"] * pct, used["audio"] * pct, used["renderer"] * pct, other * pct
        }' <(echo "$before") <(echo "$after")
    done
  done
done
