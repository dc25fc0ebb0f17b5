#!/usr/bin/env bash
# The template editor on a generated full-page photo page: the longest time
# the window is busy for one zoom step from 125 % to 500 % and for a burst
# of five Ctrl+wheel notches, and the memory at 500 %. On a generated A4
# form: open and render at fit width against MuPDF's own render at the same
# scale, then, with 200 fields on the page, one overlay redraw, one hover
# event, and a move drag's motion events and release.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target editor_bench >/dev/null
"$here/build/bin/editor_bench"
