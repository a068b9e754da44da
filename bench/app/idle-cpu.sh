#!/usr/bin/env bash
# How much processor time still editors take: starts `tavrin` on a private Xvfb display with one
# design window, then three programs with one window each, then one program with three windows;
# leaves the pointer still (over a board, then outside every window) and reads utime + stime of
# each program from /proc/PID/stat over a minute. Prints the share of one core each program used,
# and the machine's load.
#   bench/app/idle-cpu.sh PATH/TO/tavrin [SECONDS]
# Not part of the suite: a figure on a busy machine, not a pass or a fail.
set -euo pipefail

tavrin=${1:?"the tavrin program"}
seconds=${2:-60}
display=:$((90 + RANDOM % 100))
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

# A small design: a 2,500-mil board shown at actual size about its middle.
design() {
    cat >"$work/$1.tav" <<'EOF'
View {
Width 2.5
Height 2.5
Mag 1
Center 1250 1250
}
Setup {
Layers 2 TraceWidth 10 Spacing 10 SolderMaskRing 10
}
End
EOF
    echo "$work/$1.tav"
}

ticks() {
    # Fields 14 and 15 of /proc/PID/stat, counted after the command name's closing bracket.
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    set -- $stat
    echo $((${12} + ${13}))
}

measure() { # label, pids...
    local label=$1
    shift
    local hz
    hz=$(getconf CLK_TCK)
    local before=()
    for pid in "$@"; do
        before+=("$(ticks "$pid")")
    done
    sleep "$seconds"
    local index=0
    for pid in "$@"; do
        local used=$(($(ticks "$pid") - before[index]))
        awk -v used="$used" -v hz="$hz" -v s="$seconds" -v l="$label" -v i="$index" \
            'BEGIN { printf "%-44s program %d: %d ticks in %d s = %.2f %% of a core\n", l, i + 1, used, s, 100 * used / hz / s }'
        index=$((index + 1))
    done
    echo "    load average: $(cut -d' ' -f1-3 /proc/loadavg)"
}

start() { # name [more designs]
    local files=()
    for name in "$@"; do
        files+=("$(design "$name")")
    done
    "$tavrin" "${files[@]}" >/dev/null 2>&1 &
    local pid=$!
    pids+=("$pid")
    for _ in $(seq 200); do
        xdotool search --name "$1.tav" >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3
    started=$pid
}

start one
first=$started
xdotool mousemove 900 500
sleep 2
measure "one window, pointer still over the board" "$first"
xdotool mousemove 1919 1079
sleep 2
measure "one window, pointer outside it" "$first"

start two
second=$started
start three
third=$started
xdotool mousemove 900 500
sleep 2
measure "three programs, pointer still over a board" "$first" "$second" "$third"
xdotool mousemove 1919 1079
sleep 2
measure "three programs, pointer outside them" "$first" "$second" "$third"

for pid in "$first" "$second" "$third"; do
    kill "$pid"
done
start four five six
fourth=$started
xdotool mousemove 900 500
sleep 2
measure "one program, three windows, pointer still" "$fourth"
xdotool mousemove 1919 1079
sleep 2
measure "one program, three windows, pointer outside" "$fourth"
