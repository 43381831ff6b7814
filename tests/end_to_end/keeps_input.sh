#!/bin/sh
# keeps_input.sh MODULE COPY SETUP COMMAND...: copies MODULE to COPY (a path
# in the current folder), runs the shell text SETUP (links to the copy), then
# COMMAND; ends with COMMAND's exit code, or 99 when COPY no longer holds
# MODULE's bytes: the command wrote over its own input.
module=$1 copy=$2 setup=$3
shift 3
mkdir -p "$(dirname "$copy")" && cp "$module" "$copy" && chmod u+w "$copy" && sh -c "$setup" || exit 98
"$@"
code=$?
cmp -s "$module" "$copy" || { echo "keeps_input.sh: $copy was written over" >&2; exit 99; }
exit $code
