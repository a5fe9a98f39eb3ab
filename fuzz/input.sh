#!/usr/bin/env bash
# fuzz/input.sh TARGET FILE [CALL] > INPUT: a file from elsewhere (a photo, a user's file)
# as an input of TARGET, to replay and minimise it with the target. The targets imread and
# analyze_image take their first byte as the call (FuzzCalls.h; fuzz/README.md lists the
# calls): CALL, 0 to 255, default 0 (imread: ImReadMex "Image", the format from the
# content; analyze_image: the first fixed header), goes in front of the file. The other
# targets take the file as it is.
set -euo pipefail
if (($# < 2 || $# > 3)); then
  echo "usage: fuzz/input.sh TARGET FILE [CALL] > INPUT" >&2
  exit 2
fi
target=$1 file=$2 call=${3:-0}
if ! [[ $call =~ ^[0-9]+$ ]] || ((call > 255)); then
  echo "fuzz/input.sh: the call is a byte, 0 to 255: $call" >&2
  exit 2
fi
if [ ! -f "$file" ]; then
  echo "fuzz/input.sh: no file $file" >&2
  exit 2
fi
if [ -t 1 ]; then
  echo "fuzz/input.sh: give the input a file: fuzz/input.sh $* > INPUT" >&2
  exit 2
fi
case $target in
  imread | analyze_image) printf '%b' "\\0$(printf %03o "$call")" ;;
  *) ((call == 0)) || { echo "fuzz/input.sh: $target takes no call, the file as it is" >&2; exit 2; } ;;
esac
cat "$file"
