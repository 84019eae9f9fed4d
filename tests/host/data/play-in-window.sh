#!/bin/sh
# play-in-window.sh STEPS PROGRAM ARGS...
# Run under a display (xvfb-run): starts PROGRAM, waits for its window, gives it the focus
# and plays STEPS, one a line: "click X Y" (window pixels, top-left origin), "key NAME"
# (xdotool's key names, to the focused window), "resize W H" (the window's new size in
# pixels, waited for), "copy FROM TO" (a file, e.g. a log as it is at that moment), "blur"
# (the root window takes the focus, as when the player switches to another window), "focus"
# (back to the game) and "wait S" (seconds). Then waits for PROGRAM to end and exits with
# its status (3 when its window never showed).
set -u
steps=$1
shift
"$@" &
game=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Searchlight$' | head -n 1)
if [ -z "$window" ]; then
  kill "$game" 2>/dev/null
  exit 3
fi
root=$(xdotool search --maxdepth 0 --name '' | head -n 1)
sleep 1
xdotool windowfocus --sync "$window"
echo "$steps" | while read -r what a b; do
  case "$what" in
    click) xdotool mousemove --window "$window" "$a" "$b" click 1 ;;
    key) xdotool key "$a" ;;
    resize) xdotool windowsize --sync "$window" "$a" "$b" ;;
    copy) cp "$a" "$b" ;;
    blur) xdotool windowfocus "$root" ;;
    focus) xdotool windowfocus --sync "$window" ;;
    wait) sleep "$a" ;;
  esac
  sleep 0.5
done
wait "$game"
