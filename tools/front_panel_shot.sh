#!/usr/bin/env bash
# Screenshot of the front panel window with a sample panel, on a virtual X
# server:   tools/front_panel_shot.sh [OUT.png [PROJECT]]
# With a project: its panel while it runs (docs/front_panel_running.png is
# tools/front_panel_shot.sh docs/front_panel_running.png examples/front_panel.prj);
# with STEPS as well, that many steps of 1 ms of virtual time are run first
# (docs/instruments_running.png is
# tools/front_panel_shot.sh docs/instruments_running.png examples/instruments.prj 3000);
# with PAGE as well, that page of the panel (docs/front_panel_clocks.png is
# tools/front_panel_shot.sh docs/front_panel_clocks.png examples/front_panel.prj 20000 1).
# Needs xvfb (xvfb-run); build the front_panel_shot target first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/front_panel.png}")"
prog="${TELVARIN_BUILD_DIR:-$here/build}/app/front_panel_shot"
[ -x "$prog" ] || { echo "front_panel_shot: build it first ($prog)" >&2; exit 2; }
mkdir -p "$(dirname "$out")"
project=()
[ $# -ge 2 ] && project=("$(realpath "$2")")
[ $# -ge 3 ] && project+=("$3")
[ $# -ge 4 ] && project+=("$4")
xvfb-run -a -s "-screen 0 1024x768x24" "$prog" "$out" "${project[@]}"
echo "$out"
