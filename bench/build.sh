#!/usr/bin/env bash
# The build's own speed, on a copy of the tracked files in a temporary
# folder (the work tree's build/ is left alone): a clean configure and
# build of everything ./test.sh builds, then the rebuild after touching one
# editor source file.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$here" && git ls-files -z | xargs -0 cp --parents -t "$work")

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.1f", ns / 1e9 }'
}
clean=$(seconds "$work/scripts/build.sh")
touch "$work/src/editor/editor_tab.cpp"
rebuild=$(seconds "$work/scripts/build.sh")
echo "clean build: $clean s"
echo "touch rebuild: $rebuild s"
