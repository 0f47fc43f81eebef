# Sourced by the scripts that run the real program: a virtual display of the script's own, its
# number chosen by the X server itself, so that runs side by side never take the same one (as
# `xvfb-run -a` can). Needs $work (a scratch folder); stopped when the script exits.
#   own_display WIDTHxHEIGHT   sets DISPLAY, or prints why not and returns 1
own_display() {
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
    for _ in $(seq 100); do
        [[ -s $work/display ]] && break
        kill -0 $xvfb 2>/dev/null || break
        sleep 0.1
    done
    [[ -s $work/display ]] || { echo "Xvfb cannot start here: $(cat "$work/xvfb.log")"; return 1; }
    export DISPLAY=:$(cat "$work/display")
}
