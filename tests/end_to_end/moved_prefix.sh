#!/bin/sh
# What `cmake --install` puts in a prefix works from there alone, and from the
# prefix moved: the show finds its music in ../share/snow from its own folder
# with the checkout out of sight (a mount namespace hides it), and speaks as
# snow; s3m-info reads the installed module.
#   moved_prefix.sh BUILD_DIR CHECKOUT        (exit 77, a skip, without namespaces)
set -eu
build="$1"
checkout="$2"
unshare -rm true 2>/dev/null || { echo "no user and mount namespaces here"; exit 77; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/first" >/dev/null
mv "$scratch/first" "$scratch/moved"
mkdir "$scratch/run"
cd "$scratch/run"
hidden() { unshare -rm sh -c 'mount -t tmpfs hidden "$0" && exec "$@"' "$checkout" "$@"; }
hidden "$scratch/moved/games/snow" --version | grep -qx "snow [0-9.]*"
hidden "$scratch/moved/games/snow" --headless --keys 1 --until 3 --wav w.wav >/dev/null
[ "$(stat -c %s w.wav)" -gt $((2 * 45454 * 4)) ] || { echo "the WAV is too short"; exit 1; }
hidden "$scratch/moved/bin/s3m-info" "$scratch/moved/share/snow/kelm_m12.s3m" | grep -q "Under the New-Year Tree"
[ "$(ls)" = "w.wav" ] || { echo "left behind: $(ls)"; exit 1; }
echo "the moved prefix plays"
