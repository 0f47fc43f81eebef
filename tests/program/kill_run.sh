#!/usr/bin/env bash
# The real program on a virtual display, asked to end (SIGTERM, which makes it save its settings)
# and killed (SIGKILL) a random moment later, again and again: every next start finds the registry
# file whole, holding the settings, with no temporary beside it.
# Usage: kill_run.sh PROGRAM [RUNS]
set -u
program=$1
runs=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config SDL_AUDIODRIVER=dummy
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
for run in $(seq "$runs"); do
    "$program" 2>>"$said" & pid=$!
    for _ in $(seq 100); do
        xdotool search --pid $pid --name '^Zandrop$' >/dev/null 2>&1 && break
        sleep 0.05
    done
    contents=$(ls -A "$folder" | tr '\n' ' ')
    if [[ "$contents" != "registry.reg " ]]; then
        echo "run $run: started beside $contents"; kill -9 $pid; exit 1
    fi
    kill -TERM $pid
    sleep "$(printf '0.%03d' $((RANDOM % 25)))"
    kill -KILL $pid 2>/dev/null
    wait $pid 2>/dev/null
    [[ $(ls -A "$folder" | wc -l) -gt 1 ]] && temporaries=$((temporaries + 1))
    if ! grep -qxF "$controls" "$folder/registry.reg" || ! grep -qxF "$options" "$folder/registry.reg"; then
        echo "run $run: the settings are not whole:"; cat "$folder/registry.reg"; exit 1
    fi
done
echo "$runs kills, $temporaries of them left a temporary"
SESSION
chmod +x "$work/session.sh"
timeout 1800 xvfb-run -a -s "-screen 0 640x800x24" \
    "$work/session.sh" "$program" "$runs" "$folder" "$controls" "$options" "$work/said"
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
