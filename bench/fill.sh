#!/usr/bin/env bash
# Fills the typical form (2 pages, 10 text fields, 1 seal) 50 times and
# prints the median per fill next to the floor of opening and saving it; a
# file of 85,000 objects filled and turned page by page against `mutool
# clean -ggz`; 16,000 seal fields against as many texts; the typical form
# with its Japanese font embedded (bytes added, time against a plain fill,
# also with new characters in every file); then, as whole processes (CPU time, alternating, median of 21), a
# kakiro-fill run of that form against `mutool clean -ggz` of it, and
# `kakiro-fill --help` against `mutool --help`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target fill_bench process_ratio kakiro-fill >/dev/null
"$here/build/bin/fill_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"   # the seal is registered here, never in the real home
"$here/build/bin/fill_bench" --prepare "$work"
# One run first: a fill that fails would time nothing worth comparing.
"$here/build/bin/kakiro-fill" --template "$work/typical.kktpl.json" --answer "件名=定例見積" "$work/form.pdf" 2>/dev/null
read -r fill clean process < <("$here/build/bin/process_ratio" 21 \
  -- "$here/build/bin/kakiro-fill" --template "$work/typical.kktpl.json" --answer "件名=定例見積" "$work/form.pdf" \
  -- mutool clean -ggz "$work/form.pdf" "$work/clean.pdf")
read -r help mutool_help startup < <("$here/build/bin/process_ratio" 21 \
  -- "$here/build/bin/kakiro-fill" --help -- mutool --help)
echo "kakiro-fill, one typical form: $fill ms CPU; mutool clean -ggz: $clean ms"
echo "process: $process"
echo "kakiro-fill --help: $help ms CPU; mutool --help: $mutool_help ms"
echo "start-up: $startup"
