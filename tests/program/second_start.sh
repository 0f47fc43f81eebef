#!/usr/bin/env bash
# Two starts of the real program on one virtual display: a socket left by a program that was killed
# stops nothing, the second start ends with code 0 at once without a window of its own, and the first
# keeps running, raised. Without a display it says so and fails.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

# What a killed program leaves: its socket file, with nobody listening.
python3 - "$XDG_RUNTIME_DIR/Zandrop.Zandrop.instance" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind(sys.argv[1])
PY
[[ -S "$XDG_RUNTIME_DIR/Zandrop.Zandrop.instance" ]] || { echo "could not leave a stale socket"; exit 1; }

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
"$1" & first=$!
for _ in $(seq 100); do
    xdotool search --name '^Zandrop$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name '^Zandrop$' >/dev/null 2>&1 || { echo "no Zandrop window appeared past the stale socket"; kill -9 $first; exit 1; }
timeout 10 "$1"; second=$?
[[ $second -eq 0 ]] || { echo "the second start ended with code $second"; kill -9 $first; exit 1; }
windows=$(xdotool search --name '^Zandrop$' 2>/dev/null | wc -l)
[[ $windows -eq 1 ]] || { echo "$windows Zandrop windows"; kill -9 $first; exit 1; }
kill -0 $first 2>/dev/null || { echo "the first program did not keep running"; exit 1; }
kill -TERM $first
wait $first
SESSION
chmod +x "$work/session.sh"
timeout 120 xvfb-run -a -s "-screen 0 640x800x24" "$work/session.sh" "$program"
code=$?
if [[ $code -ne 0 ]]; then
    echo "the session ended with code $code"
    exit 1
fi
echo "1 passed, 0 failed"
