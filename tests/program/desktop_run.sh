#!/usr/bin/env bash
# The real program in a real window on a virtual display: it opens the "Zandrop" window, takes keys,
# and ends with code 0 on SIGTERM, writing nothing torn. Without a display it says so and fails.
set -u
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The desktop's own libraries (X, D-Bus) keep a little memory to the end; that is not ours to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$program" 2>&1)
code=$?
if [[ $code -eq 0 ]] || [[ "$output" != *"xvfb-run"* ]]; then
    echo "without a display: code $code, output: $output"
    exit 1
fi

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
"$1" & pid=$!
for _ in $(seq 100); do
    xdotool search --name '^Zandrop$' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --name '^Zandrop$' >/dev/null 2>&1 || { echo "no Zandrop window appeared"; kill -9 $pid; exit 1; }
xdotool key Left Right Up Down Return space F5 a 1
sleep 0.5
kill -TERM $pid
wait $pid
SESSION
chmod +x "$work/session.sh"
timeout 120 xvfb-run -a -s "-screen 0 640x800x24" "$work/session.sh" "$program"
code=$?
if [[ $code -ne 0 ]]; then
    echo "the desktop run ended with code $code"
    exit 1
fi
if ! grep -q '"Controls"=hex:' "$XDG_CONFIG_HOME/zandrop/registry.reg" 2>/dev/null; then
    echo "the settings were not saved on the way out"
    exit 1
fi
echo "1 passed, 0 failed"
