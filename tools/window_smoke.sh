#!/usr/bin/env bash
# A smoke run of the real game in a window: a virtual X server (Xvfb), the game on "Desert1" in a
# window, keys sent as a player presses them (run right, jump, shoot, F12 for a screenshot), then checks
# that the game exited cleanly with nothing logged as an error, that the keys moved the player and fired
# its rifle, and that both screenshots (F12's and the one written at exit) show a picture.
#
#   tools/window_smoke.sh [BUILD_DIR]      (default build-test; needs BUILD_DIR/quork)
#
# Needs Xvfb (Debian xvfb), xdotool and python3. Exits non-zero on any failure. Everything it starts is
# stopped again, whatever happens; no step waits without a time limit. The screenshots, the game's
# output and its dump are left in BUILD_DIR/window-smoke/ for a look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
case "$build" in /*) ;; *) build=$root/$build ;; esac
quork=$build/quork
out=$build/window-smoke

fail() { echo "window smoke: $*" >&2; exit 1; }
[ -x "$quork" ] || fail "no game at $quork (build it first)"
for tool in Xvfb xdotool python3 timeout; do
  command -v "$tool" >/dev/null || fail "$tool not found (tools/deps.sh --test installs it)"
done

rm -rf "$out"
mkdir -p "$out/data"
xvfb_pid="" game_pid=""
stop() {
  # the game first (it may hold the display), then the X server; each gets a moment, then is killed
  for pid in $game_pid $xvfb_pid; do
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in 1 2 3 4 5 6 7 8 9 10; do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
      kill -9 "$pid" 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
  done
}
trap stop EXIT
trap 'exit 1' INT TERM

# --- the X server, on the first free display (it writes the number it took) ---
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$out/display" ] && break; sleep 0.2; done
[ -s "$out/display" ] || fail "Xvfb did not start (see $out/xvfb.log)"
export DISPLAY=":$(tr -d '[:space:]' <"$out/display")"
# no sound card here: the mixer runs on SDL's silent output device, the rest of the audio path as usual
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# --- the game: it ends itself after the given seconds; timeout is the guard if it hangs ---
seconds=9
timeout -k 5 $((seconds + 30)) "$quork" --windowed --scene Desert1 --seconds "$seconds" --data-dir "$out/data" \
  --dump "$out/dump.json" --screenshot "$out/exit.png" >"$out/stdout.log" 2>"$out/stderr.log" &
game_pid=$!

xd() { timeout 10 xdotool "$@"; }
wid=$(timeout 20 xdotool search --sync --name '^Quork$' | head -n1) || true
[ -n "$wid" ] || fail "no game window appeared (see $out/stderr.log)"
# the window may not be mapped yet when it is first found: try for a few seconds
focused=""
for _ in $(seq 15); do
  if xd windowfocus --sync "$wid" 2>/dev/null; then focused=1; break; fi
  sleep 0.3
done
[ -n "$focused" ] || fail "cannot give the window the keyboard"
sleep 1.5                                  # the player lands at the start
xd keydown Right; sleep 1.2; xd keyup Right # run right
xd keydown space; sleep 0.3; xd keyup space # jump
sleep 0.8
xd keydown j; sleep 1.0                     # shoot (Fire1) while ...
xd key F12                                  # ... a screenshot is taken
sleep 0.3; xd keyup j

# --- the game's own end ---
rc=0
wait "$game_pid" || rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "the game exited with $rc (see $out/stderr.log)"

# --- what it left behind ---
shots=("$out"/data/screenshots/*.png)
[ -f "${shots[0]}" ] || fail "F12 saved no screenshot under $out/data/screenshots"
[ -f "$out/exit.png" ] || fail "no screenshot at exit"
[ -f "$out/dump.json" ] || fail "no dump at exit"
python3 "$root/tools/window_smoke_check.py" "$out/dump.json" "$out/stderr.log" "${shots[0]}" "$out/exit.png"
echo "window smoke: passed (screenshots in $out)"
