#!/bin/sh
# click-in-window.sh SNAPSHOT LOG SIZE X1 Y1 X2 Y2 PROGRAM ARGS...
# Run under a display (xvfb-run): starts PROGRAM, waits for its window, resizes it to SIZE
# (WxH, or - to leave it), clicks at (X1, Y1) in it (window pixels, top-left origin),
# copies LOG to SNAPSHOT a second later, clicks at (X2, Y2) and waits for PROGRAM to end.
# Exits with PROGRAM's status (3 when its window never showed).
set -u
snapshot=$1 log=$2 size=$3 x1=$4 y1=$5 x2=$6 y2=$7
shift 7
"$@" &
game=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Searchlight$' | head -n 1)
if [ -z "$window" ]; then
  kill "$game" 2>/dev/null
  exit 3
fi
if [ "$size" != "-" ]; then
  xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}"
fi
sleep 1
xdotool mousemove --window "$window" "$x1" "$y1" click 1
sleep 1
cp "$log" "$snapshot"
xdotool mousemove --window "$window" "$x2" "$y2" click 1
wait "$game"
