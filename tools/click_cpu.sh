#!/bin/bash
# CPU of a click in the running program, as a user meets it: run inside an X server, e.g.
#   xvfb-run -a -s "-screen 0 1920x1080x24" tools/click_cpu.sh build/pendova 555,62
# Starts openbox and the program on a fresh copy of its folder, waits for the main window
# and for the program to go idle, then clicks the points given (x,y) in turn; for the last
# click it prints the CPU time of the whole process from the click until the program is idle
# again, beside the idle baseline of the second before the click, and the page faults the
# process took. The CPU is the process total, threads that ended during the click included
# (the kernel's process CPU clock, the utime+stime of /proc/PID/stat to the nanosecond;
# /proc/PID/stat itself, in ticks of 1/CLK_TCK s, where that clock cannot be read): summing
# the threads alive at each moment would lose the CPU of a worker that finished meanwhile. Points at 1920x1080 with the default
# project: 555,62 legend editor; 79,62 layers to print, then 1167,642 its "Stampa";
# 105,351 the legend entry of COMUNI (the active layer), then 621,62 "Apri tabella" (the table
# window on the municipalities), then 807,315 the table window's "Stampa" (the report).
set -u
FOLDER=$(realpath "$1")
shift
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
openbox >/dev/null 2>&1 &
sleep 1
cp -r "$FOLDER" "$WORK/prog"
cd "$WORK/prog"
./pendova >"$WORK/app.log" 2>&1 &
PID=$!
faults() { awk '{print $10}' /proc/$PID/stat 2>/dev/null; }
# Milliseconds of CPU the process has used, ended threads included.
TCK=$(getconf CLK_TCK)
cpu() {
    python3 -c 'import sys, time
try: print("%.3f" % (time.clock_gettime(((~int(sys.argv[1])) << 3) | 2) * 1e3))
except OSError: sys.exit(1)' "$PID" 2>/dev/null && return
    # utime and stime are fields 14 and 15; the name in field 2 may hold spaces.
    sed 's/.*) //' /proc/$PID/stat 2>/dev/null | awk -v t="$TCK" '{printf "%.3f\n", ($12 + $13) * 1000 / t}'
}
wins() { xdotool search --onlyvisible --name "." 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done | sort | tr '\n' '|'; }
for _ in $(seq 1 80); do sleep 0.25; wins | grep -q "^Pendova|\||Pendova|" && break; done
# Idle: half a second without 0.3 ms of CPU in any 100 ms.
settle() {
    local prev now d quiet=0
    prev=$(cpu)
    for _ in $(seq 1 200); do
        sleep 0.1; now=$(cpu); d=$(echo "$now - $prev" | bc); prev=$now
        if (( $(echo "$d < 0.3" | bc) )); then quiet=$((quiet + 1)); else quiet=0; fi
        [ $quiet -ge 5 ] && break
    done
}
settle
n=$#; k=0
for p in "$@"; do
    k=$((k + 1)); x=${p%,*}; y=${p#*,}
    if [ $k -lt $n ]; then xdotool mousemove "$x" "$y" click 1; sleep 0.5; settle; continue; fi
    a=$(cpu); sleep 1; b=$(cpu); idle=$(echo "$b - $a" | bc)
    before=$(wins)
    c0=$(cpu); f0=$(faults)
    xdotool mousemove "$x" "$y" click 1
    for _ in $(seq 1 100); do sleep 0.05; [ "$(wins)" != "$before" ] && break; done
    settle
    c1=$(cpu); f1=$(faults)
    echo "click $p: cpu $(echo "$c1 - $c0" | bc) ms, $((f1 - f0)) page faults (idle baseline $idle ms/s); windows: $(wins)"
done
kill $PID
