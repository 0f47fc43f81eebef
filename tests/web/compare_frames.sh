#!/usr/bin/env bash
# The same scripted run natively and in the browser build under node: every frame and the registry
# file the same byte for byte.
#   compare_frames.sh NATIVE_RECORDER WEB_RECORDER.js
set -u
native=$1 web=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" "$work/native" || { echo "FAILED: the native run ended with code $?"; exit 1; }
node "$web" "$work/web" || { echo "FAILED: the run under node ended with code $?"; exit 1; }
failures=0
for file in frames.bin registry.reg; do
    if ! cmp "$work/native/$file" "$work/web/$file"; then
        echo "FAILED: $file differs between the desktop build and the browser build"
        failures=$((failures + 1))
    fi
done
# The run got as far as the name typed into the high-score dialog ("Web" in UTF-16).
grep -q '57,00,65,00,62,00' "$work/native/registry.reg" ||
    { echo "FAILED: the run ended before its new high score was stored"; failures=$((failures + 1)); }
[[ $failures -eq 0 ]] && echo "frames and registry file identical ($(stat -c %s "$work/native/frames.bin") bytes of frames)"
exit $((failures > 0))
