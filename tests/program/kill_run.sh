#!/usr/bin/env bash
# The real program on a virtual display, asked to end (SIGTERM, which makes it save its settings)
# and killed (SIGKILL) a random moment later, again and again: every next start finds the registry
# file whole, holding the settings, with no temporary beside it.
# Usage: kill_run.sh PROGRAM [RUNS]
# Without Xvfb or xdotool it reports itself skipped (code 77), never passed.
set -u
program=$1
runs=${2:-100}
for tool in Xvfb xdotool; do
    command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
folder=$XDG_CONFIG_HOME/zandrop
mkdir -p "$folder"
controls='"Controls"=hex:00,00,00,00,c1,00,00,00,27,00,00,00,0d,00,00,00,26,00,00,00,c6,00,00,00'
options='"Options"=hex:00,01,00,01,07,00,00,00'
printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Zandrop]\n%s\n%s\n' "$controls" "$options" > "$folder/registry.reg"

cat > "$work/session.sh" <<'SESSION'
#!/usr/bin/env bash
set -u
program=$1 runs=$2 folder=$3 controls=$4 options=$5 said=$6
temporaries=0
RANDOM=20261218
# Another client's end can keep the display from a start now and then; that is not what is tested.
start() {
    for _ in 1 2 3; do
        "$program" 2>>"$said" & pid=$!
        for _ in $(seq 100); do
            xdotool search --pid $pid --name '^Zandrop$' >/dev/null 2>&1 && return 0
            kill -0 $pid 2>/dev/null || break
            sleep 0.05
        done
        wait $pid
    done
    echo "the program did not open its window:"; cat "$said"; exit 1
}
# Run 0 ends by itself and tells how long after the request to end its last save is done; the
# kills fall within that time.
start
inode=$(stat -c "%i %z" "$folder/registry.reg")
began=$(date +%s%N)
first=0 last=0
kill -TERM $pid
# The file is told by its change time too, as two saves in a row can hand the same inode number back.
saw_save() {
    now=$(stat -c "%i %z" "$folder/registry.reg" 2>/dev/null)
    if [[ "$now" != "$inode" ]]; then
        inode=$now last=$(( ($(date +%s%N) - began) / 1000 ))
        [[ $first -eq 0 ]] && first=$last
    fi
}
while kill -0 $pid 2>/dev/null; do saw_save; done
# On a busy machine the last save and the end can both fall between two looks.
saw_save
wait $pid; code=$?
[[ $code -eq 0 ]] || { echo "the program ended with code $code:"; cat "$said"; exit 1; }
[[ $last -gt 0 ]] || { echo "the program saved nothing on its way out:"; cat "$said"; ls -la --time-style=full-iso "$folder"; exit 1; }
# From a little before the first save was seen done to a little after the last.
earliest=$(( first > 20000 ? first - 20000 : 0 ))
window=$(( last - earliest + 10000 ))
for run in $(seq "$runs"); do
    start
    # The window opens a moment before the settings are read, and what a killed run left cleared.
    for _ in $(seq 200); do
        contents=$(ls -A "$folder" | tr '\n' ' ')
        [[ "$contents" == "registry.reg " ]] && break
        sleep 0.05
    done
    if [[ "$contents" != "registry.reg " ]]; then
        echo "run $run: started beside $contents"; kill -9 $pid; exit 1
    fi
    if ! kill -TERM $pid 2>/dev/null; then
        wait $pid
        echo "run $run: the program ended by itself with code $?:"; cat "$said"; exit 1
    fi
    delay=$(( earliest + (RANDOM * 32768 + RANDOM) % window ))
    sleep "$(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))"
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    [[ $(ls -A "$folder" | wc -l) -gt 1 ]] && temporaries=$((temporaries + 1))
    if ! grep -qxF "$controls" "$folder/registry.reg" || ! grep -qxF "$options" "$folder/registry.reg"; then
        echo "run $run: the settings are not whole:"; cat "$folder/registry.reg"; exit 1
    fi
done
echo "$runs kills $((earliest / 1000)) to $(((earliest + window) / 1000)) ms after the request to end, $temporaries of them left a temporary"
SESSION
chmod +x "$work/session.sh"
source "$(dirname "$0")/../support/own_display.sh"
own_display 640x800 || exit 77
timeout 1800 "$work/session.sh" "$program" "$runs" "$folder" "$controls" "$options" "$work/said"
code=$?
if [[ $code -ne 0 ]]; then
    echo "the kill runs ended with code $code"
    exit 1
fi
if grep -q 'could not' "$work/said"; then
    echo "a start found something amiss:"; cat "$work/said"
    exit 1
fi
echo "$runs passed, 0 failed"
