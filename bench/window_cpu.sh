#!/usr/bin/env bash
# CPU use of the window front end under a virtual X display: the whole
# process and each of its threads, in the setup menu and in scene A, with
# SDL's OpenGL renderer and with its software renderer; the machine thread's
# wake-ups and the sound's underruns beside them.
#
#   bench/window_cpu.sh [INTRO...]     (default: build/src/host/intro)
#
# Given several programs (a build before a change and one after, say), each
# case runs them in turn, run after run, so that they share the machine's
# load; with RUNS above 1 the medians of each program follow its runs.
#
# Environment: SAMPLE (seconds sampled per run, default 40), RUNS (runs per
# case, default 1), RENDERERS (default "opengl software"; "default" asks for
# none, as a user's run does), PHASES (default
# "menu sceneA"), MENU_WARMUP and SCENE_WARMUP (seconds from the start to the
# sample, defaults 3 and 10). Needs Xvfb (apt-get install xvfb).
#
# Figures are percent of one core over the sample, from utime + stime in
# /proc. The display thread is the main one (its name is the program's);
# threads SDL's renderer starts (llvmpipe under Xvfb) count as "renderer".
# "wakes/s" are the machine thread's voluntary context switches a second of
# the sample; "dry" the underruns the program counted over the whole run
# (SDL's dummy audio driver plays the sound to nowhere; it sleeps whole
# milliseconds and so takes about 1 % more sound a second than the machine
# makes, more than the playback buffer's 0.5 % nudge follows: it runs dry
# every 5 to 10 s of a run, which a real device's clock does not). "X server"
# is Xvfb's own CPU over the sample, outside the process's figure: what it
# spends putting the window's pictures on its screen, as a browser's
# compositor does for a page.
set -euo pipefail
cd "$(dirname "$0")/.."
programs=()
for program in "${@:-build/src/host/intro}"; do programs+=("$(realpath "$program")"); done
sample="${SAMPLE:-40}"
runs="${RUNS:-1}"
renderers="${RENDERERS:-opengl software}"
phases="${PHASES:-menu sceneA}"
menu_warmup="${MENU_WARMUP:-3}"
scene_warmup="${SCENE_WARMUP:-10}"
tick="$(getconf CLK_TCK)"

command -v Xvfb >/dev/null || { echo "window_cpu: Xvfb is not installed (apt-get install xvfb)" >&2; exit 1; }
for program in "${programs[@]}"; do
  [ -x "$program" ] || { echo "window_cpu: no program at $program" >&2; exit 1; }
done

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "window_cpu: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
intro_pid=""
work="$(mktemp -d)"
cleanup() {
  [ -n "$intro_pid" ] && kill "$intro_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1

# "NAME ticks" of the process or thread whose stat file is $2: its user and
# system time (the fields after the command's name, which may hold spaces).
stat_ticks() { awk -v n="$1" '{ sub(/^.*\) /, ""); print n, $12 + $13 }' "$2" 2>/dev/null || true; }

# "name ticks" for each thread of process $1, the display thread named so;
# then "wakes N", the machine thread's voluntary context switches.
thread_ticks() {
  local pid=$1 task name
  for task in /proc/"$pid"/task/*; do
    name="$(cat "$task/comm" 2>/dev/null)" || continue
    if [ "${task##*/}" = "$pid" ]; then name=display; fi
    case "$name" in llvmpipe*|gallium*|swrast*) name=renderer ;; esac
    stat_ticks "$name" "$task/stat"
    if [ "$name" = machine ]; then
      awk '/^voluntary_ctxt_switches/ { print "wakes", $2 }' "$task/status" 2>/dev/null || true
    fi
  done
}

# Sums the ticks per name: "name ticks" lines in, "name ticks" lines out.
sum_by_name() { awk '{ t[$1] += $2 } END { for (n in t) print n, t[n] }'; }

label() { if [ "${#programs[@]}" -gt 1 ]; then echo "#$1"; else echo "-"; fi; }

header="phase   renderer  prog  process  display  machine  audio  renderer  other  wakes/s  dry  X server"
echo "$header   (% of one core, ${sample} s)"
results="$work/results"
: >"$results"
for phase in $phases; do
  for renderer in $renderers; do
    for _ in $(seq "$runs"); do
      for index in "${!programs[@]}"; do
        keys=(); warmup="$menu_warmup"
        if [ "$phase" = sceneA ]; then keys=(--keys 1); warmup="$scene_warmup"; fi
        unset_driver=(); set_driver=(SDL_RENDER_DRIVER="$renderer")
        if [ "$renderer" = default ]; then unset_driver=(-u SDL_RENDER_DRIVER); set_driver=(); fi
        env "${unset_driver[@]}" DISPLAY="$display" "${set_driver[@]}" SDL_AUDIODRIVER=dummy \
          "${programs[$index]}" --scale 2 "${keys[@]}" >/dev/null 2>"$work/stderr" &
        intro_pid=$!
        sleep "$warmup"
        before="$(thread_ticks "$intro_pid" | sum_by_name; stat_ticks xserver /proc/"$xvfb"/stat)"
        sleep "$sample"
        after="$(thread_ticks "$intro_pid" | sum_by_name; stat_ticks xserver /proc/"$xvfb"/stat)"
        kill "$intro_pid" 2>/dev/null || true
        wait "$intro_pid" 2>/dev/null || true
        intro_pid=""
        dry="$(sed -n 's/.*the sound ran dry \([0-9]*\) times.*/\1/p' "$work/stderr" | tail -n 1)"
        awk -v phase="$phase" -v renderer="$renderer" -v prog="$(label $((index + 1)))" -v span="$sample" \
            -v tick="$tick" -v dry="${dry:-0}" '
          NR == FNR { start[$1] = $2; next }
          $1 == "wakes" { wakes = $2 - start[$1]; next }
          $1 == "xserver" { xserver = $2 - start[$1]; next }
          { used[$1] = $2 - start[$1]; total += used[$1] }
          END {
            pct = 100 / (span * tick)
            other = total - used["display"] - used["machine"] - used["audio"] - used["renderer"]
            printf "%-7s %-9s %-4s %8.1f  %7.1f  %7.1f  %5.1f  %8.1f  %5.1f  %7.0f  %3d  %8.1f\n", phase, renderer, prog,
                   total * pct, used["display"] * pct, used["machine"] * pct, used["audio"] * pct,
                   used["renderer"] * pct, other * pct, wakes / span, dry, xserver * pct
          }' <(echo "$before") <(echo "$after") | tee -a "$results"
      done
    done
  done
done

if [ "$runs" -gt 1 ]; then
  echo
  echo "medians of $runs runs"
  echo "$header"
  # Per phase, renderer and program, the median of each column.
  awk '
    { key = $1 " " $2 " " $3; if (!(key in count)) order[++keys] = key
      n = ++count[key]; for (c = 4; c <= NF; ++c) value[key, c, n] = $c; columns = NF }
    function median(key, c, n,   i, j, t, v) {
      for (i = 1; i <= n; ++i) v[i] = value[key, c, i]
      for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    END {
      for (k = 1; k <= keys; ++k) {
        key = order[k]; split(key, part, " ")
        printf "%-7s %-9s %-4s %8.1f  %7.1f  %7.1f  %5.1f  %8.1f  %5.1f  %7.0f  %3d  %8.1f\n", part[1], part[2], part[3],
               median(key, 4, count[key]), median(key, 5, count[key]), median(key, 6, count[key]),
               median(key, 7, count[key]), median(key, 8, count[key]), median(key, 9, count[key]),
               median(key, 10, count[key]), median(key, 11, count[key]), median(key, 12, count[key])
      }
    }' "$results"
fi
