#!/usr/bin/env bash
# The game's desktop window as a player's desktop shows it: a virtual 1366x768 screen (Xvfb) with
# a real window manager (openbox), keys pressed through the X server as a keyboard presses them
# (xdotool), and what the window manager sees read back (xprop, xwininfo). One PASS or FAIL line a
# check; the exit status is 0 only when every check passed.
#   bash tools/window-check.sh [GAME]    GAME defaults to build/release/kickroll
#   SHOTS=DIR keeps the screenshots there (default: a folder that is removed afterwards)
# Installs what it needs (tools/install-deps.sh --window). About half a minute.
set -uo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/kickroll}")
bash tools/install-deps.sh --window >&2 || exit 2
[ -x "$game" ] || { echo "FAIL no game at $game (build it first)"; exit 2; }

work=$(mktemp -d)
shots=${SHOTS:-$work/shots}
mkdir -p "$shots"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
check() {  # check NAME CONDITION-STATUS [DETAIL]
  if [ "$2" -eq 0 ]; then echo "PASS $1"; else echo "FAIL $1${3:+: $3}"; failures=$((failures + 1)); fi
}
# Waits up to $2 seconds (in tenths) for the command in "$@:3" to succeed.
wait_for() {
  local tenths=$(($1 * 10))
  shift
  for _ in $(seq "$tenths"); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# --- the screen and its window manager --------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$work/display" || { echo "FAIL the virtual screen did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
  { echo "FAIL the window manager did not start"; exit 1; }
export SDL_AUDIODRIVER=dummy

# The game's window once it is mapped; its id on stdout.
find_window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --classname org.kickroll.Kickroll 2>/dev/null | head -1)
    [ -n "$id" ] && xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# The window's client area on the screen: "x y width height".
client_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}
fullscreen_state() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
not_fullscreen_state() { ! fullscreen_state "$1"; }
shot() { import -window root "$shots/$1.png" 2>/dev/null; }
# Closes the window as its title bar's button does (openbox's Alt+F4 asks the client to close) and
# waits for the game to end; its exit status.
close_game() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1
  xdotool key --clearmodifiers alt+F4
  for _ in $(seq 100); do
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$2" 2>/dev/null; then
    kill "$2"
    wait "$2" 2>/dev/null
    return 124
  fi
  wait "$2"
}

# --- the first window: class, icon, size, fullscreen -----------------------------------------------
"$game" --prefs "$work/save.db" >"$work/game1.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
win=$(find_window)
if [ -z "$win" ]; then
  echo "FAIL the game's window did not appear: $(head -3 "$work/game1.log")"
  exit 1
fi
sleep 0.5  # the first frames drawn
shot first-window

class=$(xprop -id "$win" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "org.kickroll.Kickroll", "org.kickroll.Kickroll"' ]
check "the window's class is the desktop entry's (org.kickroll.Kickroll)" $? "$class"

# _NET_WM_ICON is width, height, then width*height pixels.
icon=$(xprop -len 67108864 -id "$win" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/,/ /g')
read -r -a values <<<"$icon"
iw=${values[0]:-0}
ih=${values[1]:-0}
[ "$iw" -ge 16 ] && [ "$ih" -ge 16 ] && [ "${#values[@]}" -ge $((2 + iw * ih)) ]
check "the window carries its icon (_NET_WM_ICON ${iw}x${ih})" $?

read -r cx cy cw ch <<<"$(client_box "$win")"
read -r left right top bottom <<<"$(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/^[^=]*= //; s/,/ /g')"
fx=$((cx - left)) fy=$((cy - top)) fw=$((cw + left + right)) fh=$((ch + top + bottom))
[ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le 1366 ] && [ $((fy + fh)) -le 768 ]
check "the first window fits 1366x768 with its title bar (frame ${fw}x${fh} at $fx,$fy)" $?
# A phone's shape (9:16), most of the screen's height.
[ $((ch * 9)) -ge $((cw * 16 - 32)) ] && [ $((ch * 9)) -le $((cw * 16 + 32)) ] && [ "$ch" -ge 600 ]
check "the first window is a tall phone's shape (${cw}x${ch})" $?

xdotool windowactivate --sync "$win" >/dev/null 2>&1
for keys in F11 alt+Return; do
  xdotool key --clearmodifiers "$keys"
  wait_for 5 fullscreen_state "$win"
  check "$keys turns fullscreen on" $?
  read -r _ _ w h <<<"$(client_box "$win")"
  [ "$w" = 1366 ] && [ "$h" = 768 ]
  check "  and the window covers the screen (${w}x${h})" $?
  sleep 0.5  # laid out afresh for the new size
  shot "fullscreen-$keys"
  xdotool key --clearmodifiers "$keys"
  wait_for 5 not_fullscreen_state "$win"
  check "$keys turns it off again" $?
done

# The player moves and sizes the window; the next start puts it back there.
xdotool windowsize --sync "$win" 450 640 windowmove --sync "$win" 200 30 >/dev/null 2>&1
sleep 0.5
read -r before <<<"$(client_box "$win")"
close_game "$win" "$game_pid"
check "the game quits when its window is closed (status 0)" $?

"$game" --prefs "$work/save.db" >"$work/game2.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
win=$(find_window)
sleep 0.5
read -r after <<<"$(client_box "$win")"
shot restarted
[ -n "$win" ] && [ "$before" = "$after" ]
check "the window's size and place are kept across a restart" $? "before $before, after $after"

# Left fullscreen, the game starts fullscreen; F11 then gives back the window it was.
xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key --clearmodifiers F11
wait_for 5 fullscreen_state "$win"
close_game "$win" "$game_pid"
"$game" --prefs "$work/save.db" >"$work/game3.log" 2>&1 &
game_pid=$!
pids+=($game_pid)
win=$(find_window)
wait_for 5 fullscreen_state "$win"
check "a game left fullscreen starts fullscreen" $?
xdotool windowactivate --sync "$win" >/dev/null 2>&1
xdotool key --clearmodifiers F11
wait_for 5 not_fullscreen_state "$win"
sleep 0.3
read -r windowed <<<"$(client_box "$win")"
[ "$windowed" = "$before" ]
check "  and F11 gives back the window it was" $? "it was $before, now $windowed"
[ -n "$win" ] && close_game "$win" "$game_pid"

# --- real keys on the menus and in a level -----------------------------------------------------------
# The harness runs the game's own window frames (`window 5`) and prints the state after each five,
# while xdotool presses keys on the window; a check reads the state a little after its key.
{
  printf 'window 5\nobjects\n'  # where the menu's buttons are laid out in this window
  for _ in $(seq 4000); do printf 'window 5\nstate\n'; done
} >"$work/keys.txt"
"$game" --prefs "$work/keys.db" --script "$work/keys.txt" >"$work/states.txt" 2>"$work/keys.err" &
game_pid=$!
pids+=($game_pid)
win=$(find_window)
xdotool windowactivate --sync "$win" >/dev/null 2>&1
states() { grep -c '"frame"' "$work/states.txt"; }
# The state once its key has been through a few dozen frames and the game has settled (a scene's
# change takes a moment), as a line of words: scene, time scale, the focused button's handler (or
# none), fullscreen.
last_state() {
  grep '"frame"' "$work/states.txt" | tail -1 | python3 -c '
import json, sys
s = json.loads(sys.stdin.read())
focus = s["focus"]["handler"] if s["focus"] else "none"
print(s["scene"]["name"], s["timeScale"], focus, str(s["fullscreen"]).lower())'
}
expect_after() {  # expect_after NAME "SCENE SCALE FOCUS FULLSCREEN" COMMAND...
  local name=$1 wanted=$2 start got
  shift 2
  start=$(states)
  "$@" >/dev/null 2>&1
  wait_for 5 sh -c "[ \$(grep -c '\"frame\"' '$work/states.txt') -ge $((start + 12)) ]"
  for _ in $(seq 30); do
    got=$(last_state)
    [ "$got" = "$wanted" ] && break
    sleep 0.1
  done
  [ "$got" = "$wanted" ]
  check "$name" $? "after $* the state is \"$got\", not \"$wanted\""
}
expect() {  # expect NAME KEY "SCENE SCALE FOCUS FULLSCREEN"
  expect_after "$1" "$3" xdotool key --clearmodifiers "$2"
}
# The centre of a button on the screen, from the harness's layout: canvas units are pixels over the
# scale at which the 1080x1920 design frame fits the window.
button_centre() {
  python3 - "$1" "$work/states.txt" $(client_box "$win") <<'EOF'
import json, sys
name, states, x, y, w, h = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:])
objects = next(json.loads(l) for l in open(states) if l.startswith("["))
rect = next(o["rect"] for o in objects if o["name"] == name)
scale = min(w / 1080, h / 1920)
print(round(x + (rect[0] + rect[2] / 2) * scale), round(y + (rect[1] + rect[3] / 2) * scale))
EOF
}
wait_for 10 grep -q '^\[' "$work/states.txt"
read -r play_x play_y <<<"$(button_centre PlayButton)"
expect_after "a click on Play opens the country select" "CountrySelect 1.0 CountrySelect.Romania false" \
  xdotool mousemove --sync "$play_x" "$play_y" click 1
expect "Escape on the country select goes back to the menu" Escape "Menu 1.0 MainMenu.PlayGame false"
xdotool mousemove --sync 0 0 >/dev/null 2>&1  # the pointer off the buttons, out of the keys' way
expect "the first arrow shows the focus on Play" Down "Menu 1.0 MainMenu.PlayGame false"
expect "Down moves the focus to Shop" Down "Menu 1.0 MainMenu.ShopGame false"
expect "Tab moves it on to Options" Tab "Menu 1.0 MainMenu.OptionsGame false"
expect "Up moves it back to Shop" Up "Menu 1.0 MainMenu.ShopGame false"
expect "Shift+Tab moves it back to Play" shift+Tab "Menu 1.0 MainMenu.PlayGame false"
expect "Escape on the main menu does nothing" Escape "Menu 1.0 MainMenu.PlayGame false"
shot menu-focus
expect "Return presses Play: the country select, focus on the first country" Return \
  "CountrySelect 1.0 CountrySelect.Romania false"
expect "Return starts Romania" Return "Romania 1.0 none false"
shot level
expect "Escape pauses the level, focus on Resume" Escape "Romania 0.0 PauseMenu.Resume false"
shot paused
expect "Escape on the pause panel resumes" Escape "Romania 1.0 none false"
expect "P pauses it too" p "Romania 0.0 PauseMenu.Resume false"
expect "Space presses Resume" space "Romania 1.0 none false"
expect "F11 in a level is fullscreen" F11 "Romania 1.0 none true"
wait_for 5 fullscreen_state "$win"
check "  and the window manager shows it so" $?
expect "F11 again is windowed" F11 "Romania 1.0 none false"
close_game "$win" "$game_pid"
check "closing the window ends the harness's run (status 0)" $? "$(head -3 "$work/keys.err")"

echo "screenshots: $shots$([ -z "${SHOTS:-}" ] && echo ' (removed; SHOTS=DIR keeps them)')"
if [ "$failures" -gt 0 ]; then
  echo "$failures window checks failed"
  exit 1
fi
echo "every window check passed"
