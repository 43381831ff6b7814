#!/usr/bin/env bash
# Figures of the show's page (build it first with scripts/web): the
# download, gzip -9 compressed as a server would send it; then one whole
# show in headless Chromium, with frame pacing over 30 s from the start of
# scene A, CPU time as a share of one core during scene A (per kind of
# Chromium process and per thread of the renderer), and a screenshot of each
# phase in SHOTS (default build-web-work/shots).
#
#   bench/web_figures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web
shots="${SHOTS:-build-web-work/shots}"
[ -f "$site/intro.wasm" ] || { echo "web_figures: no $site/intro.wasm (run scripts/web)" >&2; exit 1; }
[ -d tests/web/node_modules ] || (cd tests/web && npm ci --no-audit --no-fund >/dev/null)

echo "download (bytes)      raw    gzip -9"
total_raw=0
total_gz=0
for file in index.html page.js playback-worklet.js intro.js intro.wasm playback.wasm music/kelm_m12.s3m; do
  raw=$(stat -c %s "$site/$file")
  gz=$(gzip -9 -c "$site/$file" | wc -c)
  total_raw=$((total_raw + raw))
  total_gz=$((total_gz + gz))
  printf '%-20s %8d %8d\n' "$file" "$raw" "$gz"
done
printf '%-20s %8d %8d\n' total "$total_raw" "$total_gz"
node tests/web/page_figures.mjs "$site" "$shots"
