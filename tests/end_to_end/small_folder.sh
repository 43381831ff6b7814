#!/bin/sh
# Runs a command with a folder of its own that cannot take what it writes,
# in a user and mount namespace, so that neither root nor anyone else needs
# to change the host:
#   small_folder.sh full|readonly DIR command args...
#   full      DIR is a 64 KB tmpfs: writes beyond that find no room
#   readonly  DIR is a tmpfs mounted read-only: nothing can be created there
# Exits with the command's code; with 99 when the command left anything in
# DIR (which goes with the namespace, so it is looked at here).
set -u
mode=$1 dir=$2
shift 2
mkdir -p "$dir"
exec unshare -rm sh -c '
  mode=$1 dir=$2
  shift 2
  mount -t tmpfs -o size=64k small "$dir" || exit 98
  [ "$mode" = readonly ] && { mount -o remount,ro "$dir" || exit 98; }
  "$@"
  code=$?
  left=$(ls -A "$dir")
  if [ -n "$left" ]; then
    echo "left behind in the small folder: $left" >&2
    exit 99
  fi
  exit $code
' sh "$mode" "$dir" "$@"
