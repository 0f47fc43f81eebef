#!/usr/bin/env bash
# The real program in a real window on a virtual display, driven as a player drives it.
#   desktop_test.sh SCENARIO PROGRAM WINDOW_LOOK
# Scenarios:
#   window   start, the window shows the program in whole pixels, resizing and full screen follow,
#            the end on SIGTERM saves the settings with code 0, the next start has the last size
#   game     a game from the title with the keyboard, played to its end by dropping every piece,
#            a name in the high-score dialog, the menu's "Exit"; the name and the level are stored
#   second   past a socket left by a killed run, a second start while the first runs ends at once
#            with code 0 and no window of its own; the first keeps running
# Without Xvfb or xdotool the scenario reports itself skipped (code 77), never passed.
set -u
scenario=$1 program=$2 look=$3

skip() { echo "skipped: $*"; exit 77; }
command -v Xvfb >/dev/null || skip "no Xvfb"
command -v xdotool >/dev/null || skip "no xdotool"
command -v openbox >/dev/null || skip "no openbox"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/../support/own_display.sh"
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

# A table of three small scores, so that any finished game enters it: score, then the name's first
# letter in UTF-16 and zeros to 36 bytes, for each entry.
small_scores() {
    local hex="" score letter
    for entry in "3 41" "2 42" "1 43"; do
        read -r score letter <<<"$entry"
        hex+=$(printf '%02x,00,00,00,%s,00,' "$score" "$letter")
        hex+=$(printf '00,%.0s' $(seq 30))
    done
    echo "${hex%,}"
}
# Waits until the title picture fills at least (or, with "below", less than) half of the screen.
await_title() { # what, [below]
    local percent
    for _ in $(seq 50); do
        percent=$("$look" title Zandrop | tail -1)
        if [[ ${2:-} == below ]]; then (( percent < 50 )) && return; else (( percent >= 50 )) && return; fi
        sleep 0.2
    done
    fail "$1: the title picture fills $percent % of the screen"
}

case $scenario in
second)
    # What a killed program leaves: its socket file, with nobody listening.
    python3 - "$XDG_RUNTIME_DIR/Zandrop.Zandrop.instance" <<'PY'
import socket, sys
socket.socket(socket.AF_UNIX, socket.SOCK_STREAM).bind(sys.argv[1])
PY
    [[ -S $XDG_RUNTIME_DIR/Zandrop.Zandrop.instance ]] || fail "could not leave a stale socket"
    start
    timeout 10 "$program"
    expect "the second start" "code 0" "code $?"
    windows=$(xdotool search --name '^Zandrop$' 2>/dev/null | wc -l)
    expect "Zandrop windows" "1 window" "$windows window"
    kill -0 $pid 2>/dev/null || fail "the first start did not keep running"
    expect_layout "the first start's window" "scale 3"
    stop
    ;;
game)
    mkdir -p "$(dirname "$registry")"
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n"HighScores"=hex:%s\n' "$(small_scores)" >"$registry"
    start
    await_title "the first screen"
    "$look" shot Zandrop desktop_title >/dev/null
    xdotool windowactivate --sync $window
    xdotool key Down Return
    await_title "a game from the title" below
    over=
    # Pieces to the left, to the right and down the middle, each dropped all the way at once.
    sideways=("Left Left Left" "Right Right Right" "")
    for drop in $(seq 200); do
        # shellcheck disable=SC2086
        xdotool key ${sideways[drop % 3]} Down Down
        sleep 0.3
        (( drop == 12 )) && "$look" shot Zandrop desktop_game >/dev/null
        "$look" find Zandrop 118 >/dev/null && { over=yes; break; }
    done
    [[ -n $over ]] || fail "the game-over banner never showed"
    "$look" shot Zandrop desktop_game_over >/dev/null
    xdotool key space
    sleep 1
    xdotool type --delay 50 Zed
    xdotool key F1
    await_title "back on the title after the high-score dialog"
    "$look" shot Zandrop desktop_new_score >/dev/null
    xdotool key F1 Down Down Down Down Return
    timeout 20 tail --pid=$pid -f /dev/null
    wait $pid
    expect "the end through Exit" "code 0" "code $?"
    # "Zed" in UTF-16 at rank 0, after its four bytes of score.
    grep -q '"HighScores"=hex:[0-9a-f][0-9a-f],[0-9a-f][0-9a-f],00,00,5a,00,65,00,64,00,00,00' "$registry" ||
        fail "the name is not at the top of the stored table: $(grep -A1 HighScores "$registry")"
    grep -q '"HighestLevel"=dword:0000000[1-9]' "$registry" || fail "the highest level was not stored"
    ;;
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
own_display 800x900 >"$work/display_failure" || skip "$(cat "$work/display_failure")"
timeout 150 "$work/session.sh" "$scenario" "$program" "$look" "$registry" "$work"
code=$?
[[ $code -eq 0 ]] || { echo "the $scenario scenario failed (code $code)"; exit 1; }
echo "the $scenario scenario passed"
