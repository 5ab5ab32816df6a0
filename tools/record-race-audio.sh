#!/usr/bin/env bash
# Records what a race sounds like without speakers and checks it: starts the game on a virtual
# display with SDL's disk audio driver, holds the finger down through the countdown and the
# first stretch of the race, and hands the recording to check-race-audio.py.
# Usage: tools/record-race-audio.sh [RECORDING.raw] [SECONDS]   (needs Xvfb and xdotool)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-race.raw}"
hold="${2:-15}"
game="${TOBOGGAN:-build/release/app/toboggan}"
[ -x "$game" ] || game=build/dev/app/toboggan
data="$(mktemp -d)"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$game_pid" "$xvfb" 2>/dev/null || true; rm -rf "$data"' EXIT
sleep 1
DISPLAY="$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" \
  "$game" --quality low --data-dir "$data" >/dev/null 2>&1 &
game_pid=$!
sleep 5
window="$(DISPLAY="$display" xdotool search --name Toboggan | head -1)"
DISPLAY="$display" xdotool mousemove --window "$window" 270 600 mousedown 1
sleep "$hold"
DISPLAY="$display" xdotool mouseup 1
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true
python3 tools/check-race-audio.py "$out"
