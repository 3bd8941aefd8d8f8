#!/usr/bin/env bash
# Takes a screenshot of the desktop application with a project open, on a
# virtual X server, as a person would see it.
#   tools/screenshot.sh [PROJECT] [OUT.png] [SECONDS]
# Needs xvfb (xvfb-run) and imagemagick (import); ./telvarin.sh installs both.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
project="${1:-$here/examples/gate_truth_table.prj}"
out="${2:-$here/docs/editor.png}"
wait_s="${3:-3}"
app="${TELVARIN_BUILD_DIR:-$here/build}/app/telvarin30"
[ -x "$app" ] || { echo "screenshot: build the application first ($app)" >&2; exit 2; }
command -v import >/dev/null || { echo "screenshot: needs ImageMagick's import (apt-get install imagemagick)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screenshot: needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 2; }
mkdir -p "$(dirname "$out")"
project="$(realpath "$project")"
out="$(realpath -m "$out")"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" "$1" & pid=$!
  sleep "$3"
  import -window root "$2"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' "$app" "$project" "$out" "$wait_s"
echo "$out"
