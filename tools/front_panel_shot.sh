#!/usr/bin/env bash
# Screenshot of the front panel window with a sample panel, on a virtual X
# server:   tools/front_panel_shot.sh [OUT.png]
# Needs xvfb (xvfb-run); build the front_panel_shot target first.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$(realpath -m "${1:-$here/docs/front_panel.png}")"
prog="${TELVARIN_BUILD_DIR:-$here/build}/app/front_panel_shot"
[ -x "$prog" ] || { echo "front_panel_shot: build it first ($prog)" >&2; exit 2; }
mkdir -p "$(dirname "$out")"
xvfb-run -a -s "-screen 0 800x500x24" "$prog" "$out"
echo "$out"
