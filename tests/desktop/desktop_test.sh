#!/usr/bin/env bash
# The real program in a real window on a virtual display, driven as a player drives it.
#   desktop_test.sh SCENARIO PROGRAM WINDOW_LOOK
# Scenarios:
#   window   start, the window shows the program in whole pixels, resizing and full screen follow,
#            and resizing again after it; the end on SIGTERM saves the settings with code 0, the next
#            start has the last size and ends with code 0 when the window manager closes it
#   game     a game from the title with the keyboard, played to its end by dropping every piece,
#            a name in the high-score dialog, the menu's "Exit"; the name and the level are stored
#   second   past a socket left by a killed run, a second start while the first runs ends at once
#            with code 0 and no window of its own, and brings the first back when it is minimized;
#            of two starts at the same moment one runs (ZANDROP_PAIRS times, 10 unless set); a first
#            start that is stopped is named by the later ones, which end within a second or so
#   signals  a hang-up, an interrupt and a termination each end the run with code 0, the settings
#            stored and the socket gone; a change of the sound switch is stored at once
#   lost     the X server killed after a high score was entered, and again while a name is being
#            typed: the run ends with code 1 and a line about it, the score stored with the name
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
# The program with SIGINT as a terminal leaves it: a background job of a script has it ignored.
launch() {
    exec python3 -c 'import os, signal, sys; signal.signal(signal.SIGINT, signal.SIG_DFL); os.execv(sys.argv[1], sys.argv[1:])' "$@"
}
start() {
    launch "$program" & pid=$!
    "$look" wait Zandrop 20 >/dev/null || { fail "no Zandrop window shows anything"; cat "$work/openbox.log"; for w in $(xdotool search --name "^Zandrop$"); do xwininfo -id $w | grep -E "Map State|geometry"; done; "$look" wait Zandrop 1; grep State /proc/$pid/status; kill -9 $pid; exit 1; }
    window=$(xdotool search --name '^Zandrop$' | head -1)
}
stop() {
    kill -TERM $pid
    wait $pid
    expect "the end on SIGTERM" "code 0" "code $?"
}

# A desktop has a window manager, which carries out full-screen switches.
openbox --sm-disable >"$work/openbox.log" 2>&1 & openbox=$!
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

# The high-score dialog after a lost game: a game of Hard! (junk rows, level 8) with every piece
# dropped at once down the middle, the game-over banner, then Space. Needs the small scores.
high_score_dialog() {
    xdotool key Down Down Down Return
    over=
    for _ in $(seq 100); do
        xdotool key Down Down
        sleep 0.15
        "$look" find Zandrop 118 >/dev/null && { over=yes; break; }
    done
    [[ -n $over ]] || fail "the game-over banner never showed"
    sleep 1.5
    xdotool key space
    sleep 0.7
}
# The name at the top of the stored table, as the letters of its first UTF-16 units.
stored_best_name() {
    grep -o '"HighScores"=hex:[0-9a-f,]*' "$registry" | cut -d: -f2 | cut -d, -f5,7,9 |
        while IFS=, read -r a b c; do printf "\\x$a\\x$b\\x$c" | tr -d '\0'; done
}
store_small_scores() {
    mkdir -p "$(dirname "$registry")"
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n"HighScores"=hex:%s\n' "$(small_scores)" >"$registry"
}
# Where the window's state is Normal or Iconic, as the window manager keeps it.
window_state() { xprop -id "$1" WM_STATE | sed -n 's/.*window state: //p'; }
socket=$XDG_RUNTIME_DIR/Zandrop.Zandrop.instance

case $scenario in
second)
    # What a killed program leaves: its socket file, with nobody listening.
    python3 - "$socket" <<'PY'
import socket, sys
socket.socket(socket.AF_UNIX, socket.SOCK_STREAM).bind(sys.argv[1])
PY
    [[ -S $socket ]] || fail "could not leave a stale socket"
    start
    timeout 10 "$program"
    expect "the second start" "code 0" "code $?"
    windows=$(xdotool search --name '^Zandrop$' 2>/dev/null | wc -l)
    expect "Zandrop windows" "1 window" "$windows window"
    kill -0 $pid 2>/dev/null || fail "the first start did not keep running"
    expect_layout "the first start's window" "scale 3"

    # Minimized, the first comes back and to the front.
    xdotool windowminimize --sync $window
    expect "minimized" "Iconic" "$(window_state $window)"
    timeout 10 "$program"
    expect "a second start over a minimized first" "code 0" "code $?"
    for _ in $(seq 50); do [[ $(window_state $window) == Normal ]] && break; sleep 0.1; done
    expect "the first after a second start" "Normal" "$(window_state $window)"
    expect "the window in front" "$window" "$(xdotool getactivewindow)"

    # Stopped, the first is named and not joined: each later start gives up after a second.
    kill -STOP $pid
    # The stop takes hold as the program's threads next run: until all have, one may still answer.
    for _ in $(seq 200); do
        sed 's/.*) //' /proc/$pid/task/*/stat | cut -c1 | grep -qv T || break
        sleep 0.01
    done
    for later in 1 2; do
        said=$(timeout 10 "$program" 2>&1)
        expect "start $later over a stopped first" "code 0" "code $?"
        expect "what start $later says" "(process $pid) did not answer" "$said"
    done
    kill -CONT $pid
    windows=$(xdotool search --name '^Zandrop$' 2>/dev/null | wc -l)
    expect "Zandrop windows beside a stopped first" "1 window" "$windows window"
    stop

    # Two starts at the same moment, again and again: one window each time, the other ends with 0.
    for pair in $(seq "${ZANDROP_PAIRS:-10}"); do
        "$program" 2>/dev/null & a=$!
        "$program" 2>/dev/null & b=$!
        for _ in $(seq 100); do
            kill -0 $a 2>/dev/null && kill -0 $b 2>/dev/null || break
            sleep 0.05
        done
        "$look" wait Zandrop 20 >/dev/null
        sleep 0.3
        running=0
        for p in $a $b; do kill -0 $p 2>/dev/null && running=$((running + 1)); done
        windows=$(xdotool search --name '^Zandrop$' 2>/dev/null | wc -l)
        expect "pair $pair: starts running" "1 running" "$running running"
        expect "pair $pair: windows" "1 window" "$windows window"
        kill -TERM $a $b 2>/dev/null
        wait $a $b
    done
    ;;
signals)
    mkdir -p "$(dirname "$registry")"
    muted=0
    for signal in HUP INT TERM; do
        start
        xdotool windowactivate --sync $window key ctrl+m
        muted=$((1 - muted))
        sleep 0.5
        grep -q "\"Muted\"=dword:0000000$muted" "$registry" || fail "$signal: the sound switch was not stored at once"
        [[ -S $socket ]] || fail "$signal: no socket while the program runs"
        kill -$signal $pid
        wait $pid
        expect "the end on SIG$signal" "code 0" "code $?"
        [[ -e $socket ]] && fail "SIG$signal: the socket was left behind"
        grep -q '"Controls"=hex:' "$registry" || fail "SIG$signal: the game's settings were not saved"
    done
    ;;
lost)
    # A display of its own for each round, to be killed under the program.
    for round in done typing; do
        store_small_scores
        Xvfb -displayfd 3 -screen 0 640x800x24 -nolisten tcp 3>"$work/lost_display" 2>/dev/null & server=$!
        for _ in $(seq 100); do [[ -s $work/lost_display ]] && break; sleep 0.1; done
        (
            export DISPLAY=:$(cat "$work/lost_display")
            "$program" 2>"$work/lost_said" & echo $! >"$work/lost_pid"
            "$look" wait Zandrop 20 >/dev/null || exit 1
            xdotool windowfocus $(xdotool search --name '^Zandrop$' | head -1)
            high_score_dialog
            if [[ $round == done ]]; then
                xdotool type --delay 50 Xk
                xdotool key F1
                sleep 0.5
            else
                xdotool type --delay 50 Yo
                "$look" shot Zandrop desktop_lost_typing >/dev/null
            fi
            exit $failures
        ) || fail "$round: the way to the high score went wrong"
        kill $server
        pid=$(cat "$work/lost_pid")
        timeout 20 tail --pid=$pid -f /dev/null
        wait $pid 2>/dev/null
        code=$?
        wait $server
        expect "$round: the end when the X server goes" "code 1" "code $code"
        expect "$round: what it says" "zandrop: the connection to the display" "$(cat "$work/lost_said")"
        expect "$round: the best name stored" "$([[ $round == done ]] && echo Xk || echo Yo)" "$(stored_best_name)"
        [[ -e $socket ]] && fail "$round: the socket was left behind"
    done
    ;;
game)
    store_small_scores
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
    sleep 1
    grep -q '"WindowWidth"=dword:00000190' "$registry" || fail "the settled size was not stored at once"
    xdotool key --window $window F11
    expect_layout "full screen" "800x900, "
    expect_layout "full screen" "scale 3 at 136,90: black around, whole pixels"
    xdotool key --window $window alt+Return
    expect_layout "back from full screen" "scale 2 at 24,20: black around, whole pixels"
    # Still the player's to resize, to any size from the screen's up.
    xdotool windowsize $window 360 480
    expect_layout "resized after full screen" "scale 2 at 4,0: black around, whole pixels"
    xdotool windowsize $window 400 520
    expect_layout "resized back" "scale 2 at 24,20: black around, whole pixels"
    stop
    grep -q '"Controls"=hex:' "$registry" || fail "the game's settings were not saved on the way out"
    grep -q '"WindowWidth"=dword:00000190' "$registry" || fail "the window's width was not kept: $(cat "$registry")"
    grep -q '"FullScreen"=dword:00000000' "$registry" || fail "the full-screen state was not kept"
    start
    expect_layout "the next start" "400x520, "
    # The window manager's close button ends the run as Exit does.
    "$look" close Zandrop
    timeout 20 tail --pid=$pid -f /dev/null
    wait $pid
    expect "the end by the window manager's close" "code 0" "code $?"
    # A size no screen holds is held to this one's, and stored so. (Its frame then reaches past the
    # screen, where X cannot read the window back: only its size is looked at.)
    sed -i 's/"WindowWidth"=dword:.*/"WindowWidth"=dword:7fffffff/; s/"WindowHeight"=dword:.*/"WindowHeight"=dword:7fffffff/' "$registry"
    launch "$program" & pid=$!
    for _ in $(seq 100); do
        size=$(xwininfo -name Zandrop 2>/dev/null | grep -A3 'Map State: IsViewable' >/dev/null &&
               xwininfo -name Zandrop | sed -n 's/^ *Width: \([0-9]*\)/\1/p; s/^ *Height: \([0-9]*\)/\1/p' | tr '\n' ' ')
        [[ -n $size ]] && break
        sleep 0.1
    done
    read -r width height <<<"${size:-0 0}"
    (( width > 0 && width <= 800 && height > 0 && height <= 900 )) || fail "a stored size of 2147483647: a window of ${width}x${height}"
    sleep 1
    stop
    stored=$(grep -o '"WindowWidth"=dword:[0-9a-f]*' "$registry" | cut -d: -f2)
    (( 16#${stored:-0} <= 800 )) || fail "the size held to the screen was not stored: width $stored"
    # Without a window manager nobody carries out a full-screen request: the window itself covers the
    # screen, and is back where it was after the next switch; a run that starts full screen does so too.
    kill $openbox
    wait $openbox 2>/dev/null
    sed -i 's/"WindowWidth"=dword:.*/"WindowWidth"=dword:00000190/; s/"WindowHeight"=dword:.*/"WindowHeight"=dword:00000208/' "$registry"
    start
    xdotool windowmove $window 0 0
    expect_layout "without a window manager" "400x520, "
    xdotool key --window $window F11
    expect_layout "full screen without a window manager" "800x900, "
    expect_layout "full screen without a window manager" "scale 3 at 136,90: black around, whole pixels"
    sleep 0.5
    xdotool key --window $window F11
    expect_layout "back from full screen without a window manager" "400x520, "
    expect_layout "back from full screen without a window manager" "scale 2 at 24,20: black around, whole pixels"
    sleep 0.5
    xdotool key --window $window F11
    expect_layout "full screen again" "800x900, "
    stop
    grep -q '"FullScreen"=dword:00000001' "$registry" || fail "the full-screen state was not kept without a window manager"
    grep -q '"WindowWidth"=dword:00000190' "$registry" || fail "the screen's size was stored as the window's: $(grep Window "$registry")"
    start
    expect_layout "a full-screen start without a window manager" "800x900, "
    expect_layout "a full-screen start without a window manager" "scale 3 at 136,90: black around, whole pixels"
    stop
    ;;
esac
[[ $failures -eq 0 ]]
SESSION
chmod +x "$work/session.sh"
own_display 800x900 >"$work/display_failure" || skip "$(cat "$work/display_failure")"
# Two seconds more for each pair of starts it makes.
timeout $((150 + 2 * ${ZANDROP_PAIRS:-10})) "$work/session.sh" "$scenario" "$program" "$look" "$registry" "$work"
code=$?
[[ $code -eq 0 ]] || { echo "the $scenario scenario failed (code $code)"; exit 1; }
echo "the $scenario scenario passed"
