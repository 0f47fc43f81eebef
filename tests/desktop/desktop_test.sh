#!/usr/bin/env bash
# The real program in a real window on a virtual display, driven as a player drives it.
#   desktop_test.sh SCENARIO PROGRAM WINDOW_LOOK
# Scenarios:
#   window   start, the window shows the program in whole pixels, resizing and full screen follow,
#            the end on SIGTERM saves the settings with code 0, the next start has the last size
# Without Xvfb or xdotool the scenario reports itself skipped (code 77), never passed.
set -u
scenario=$1 program=$2 look=$3

skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "no Xvfb"
command -v xdotool >/dev/null || skip "no xdotool"
command -v openbox >/dev/null || skip "no openbox"

work=$(mktemp -d)
xvfb=
trap '[[ -n $xvfb ]] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
# The desktop's own libraries (X, D-Bus) keep a little memory to the end; that is not ours to find.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
registry=$XDG_CONFIG_HOME/zandrop/registry.reg

if [[ $scenario == window ]]; then
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 "$program" 2>&1)
    code=$?
    if [[ $code -eq 0 ]] || [[ "$output" != *"xvfb-run"* ]]; then
        echo "without a display: code $code, output: $output"
        exit 1
    fi
fi

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
scenario=$1 program=$2 look=$3 registry=$4 work=$5
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
expect() { # what, expected, actual
    [[ "$3" == *"$2"* ]] || fail "$1: expected \"$2\", got \"$3\""
}
# The window settles in its own time: looks again until it shows what is expected, for 10 s at most.
expect_layout() { # what, expected
    local seen
    for _ in $(seq 50); do
        seen=$("$look" layout Zandrop)
        [[ "$seen" == *"$2"* ]] && return
        sleep 0.2
    done
    fail "$1: expected \"$2\", got \"$seen\""
}
start() {
    "$program" & pid=$!
    "$look" wait Zandrop 20 >/dev/null || { fail "no Zandrop window shows anything"; cat "$work/openbox.log"; for w in $(xdotool search --name "^Zandrop$"); do xwininfo -id $w | grep -E "Map State|geometry"; done; "$look" wait Zandrop 1; grep State /proc/$pid/status; kill -9 $pid; exit 1; }
    window=$(xdotool search --name '^Zandrop$' | head -1)
}
stop() {
    kill -TERM $pid
    wait $pid
    expect "the end on SIGTERM" "code 0" "code $?"
}

# A desktop has a window manager, which carries out full-screen switches.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
"$look" ready 20 || { echo "the window manager does not show windows: $(cat "$work/openbox.log")"; exit 1; }

case $scenario in
window)
    start
    expect_layout "the first window" "528x720, "
    expect_layout "the first window" "scale 3 at 0,0: black around, whole pixels"
    # The whole window stays on the screen, where X can read it back.
    xdotool windowmove $window 0 0 windowsize $window 400 520
    expect_layout "a smaller window" "scale 2 at 24,20: black around, whole pixels"
    "$look" shot Zandrop desktop_resized >/dev/null
    xdotool key --window $window F11
    expect_layout "full screen" "800x900, "
    expect_layout "full screen" "scale 3 at 136,90: black around, whole pixels"
    xdotool key --window $window alt+Return
    expect_layout "back from full screen" "scale 2 at 24,20: black around, whole pixels"
    stop
    grep -q '"Controls"=hex:' "$registry" || fail "the game's settings were not saved on the way out"
    grep -q '"WindowWidth"=dword:00000190' "$registry" || fail "the window's width was not kept: $(cat "$registry")"
    grep -q '"FullScreen"=dword:00000000' "$registry" || fail "the full-screen state was not kept"
    start
    expect_layout "the next start" "400x520, "
    stop
    ;;
esac
[[ $failures -eq 0 ]]
SESSION
chmod +x "$work/session.sh"
# A display of our own, its number chosen by the server itself, so that runs side by side never meet.
Xvfb -displayfd 3 -screen 0 800x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
done
[[ -s $work/display ]] || skip "Xvfb cannot start here: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")
timeout 150 "$work/session.sh" "$scenario" "$program" "$look" "$registry" "$work"
code=$?
[[ $code -eq 0 ]] || { echo "the $scenario scenario failed (code $code)"; exit 1; }
echo "the $scenario scenario passed"
