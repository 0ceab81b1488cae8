# Sourced by the screenshot scripts: a virtual X display with a window manager,
# so title bars, captions and close boxes show as on a desktop.
#   start_virtual_desktop WIDTHxHEIGHT   starts Xvfb and openbox, sets DISPLAY, the
#                                        locale (UTF-8) and a runtime folder for Qt
#                                        in $work; they end with the script, as do
#                                        the programs whose ids are added to pids
#   wait_for_window NAME                 prints the id of the first visible window
#                                        whose name matches NAME
#   answer_donation_prompt               waits for the window's donation prompt and
#                                        answers No (Escape)
# The calling script's work folder, $work, is removed at the end.
pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_desktop() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(cat "$work/display")"
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  # Else Qt makes one of its own in the temporary folder, and leaves it there.
  mkdir -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  # Windows shown before the window manager has taken the screen are placed
  # again as it starts (a centred window ends at the top left): nothing shows
  # until it says it runs.
  openbox --startup "touch '$work/window-manager-runs'" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do
    [ -e "$work/window-manager-runs" ] && return 0
    sleep 0.1
  done
  echo "$(basename "$0"): the window manager did not start" >&2
  return 1
}

# Windows come and go while xdotool looks, so look again until one is there.
wait_for_window() {
  local id
  for _ in $(seq 100); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)"
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "$(basename "$0"): no window named '$1' appeared; the screen is in /tmp/screenshot-failed.png" >&2
  import -window root /tmp/screenshot-failed.png || true
  return 1
}

# The window's prompt comes first, alone; No sends the user into the window.
answer_donation_prompt() {
  local prompt
  prompt="$(wait_for_window 'Tavrel')"
  xdotool windowactivate --sync "$prompt" 2>/dev/null || true
  sleep 0.5
  xdotool key Escape
}
