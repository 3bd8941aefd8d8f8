#!/usr/bin/env bash
# Screenshot of the desktop application while a circuit runs, on a virtual
# X server: the project is opened and started (--run-for), the step rate
# shows in the run bar, and the screen is taken after WAIT seconds. The
# application stops and exits by itself and prints its step rate.
#   tools/screenshot_run.sh [PROJECT] [OUT.png] [WAIT]
# Needs xvfb (xvfb-run) and imagemagick (import); ./telvarin.sh installs both.
# With xwininfo (x11-utils) the front panel window is also taken alone, as
# OUT-panel.png.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
project="${1:-$here/examples/front_panel.prj}"
out="${2:-$here/docs/running.png}"
wait_s="${3:-3}"
app="${TELVARIN_BUILD_DIR:-$here/build}/app/telvarin30"
[ -x "$app" ] || { echo "screenshot_run: build the application first ($app)" >&2; exit 2; }
command -v import >/dev/null || { echo "screenshot_run: needs ImageMagick's import (apt-get install imagemagick)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screenshot_run: needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
mkdir -p "$(dirname "$out")"
project="$(realpath "$project")"
out="$(realpath -m "$out")"
run_s=$((wait_s + 2))
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" --run-for "$4" --report-rate "$1" & pid=$!
  sleep "$3"
  import -window root "$2"
  if command -v xwininfo >/dev/null; then
    id=$(xwininfo -root -tree | awk "/\"(Frontplatte|Front panel)/ {print \$1; exit}")
    [ -n "$id" ] && import -window "$id" "${2%.png}-panel.png"
  fi
  wait $pid
' "$app" "$project" "$out" "$wait_s" "$run_s"
echo "$out"
