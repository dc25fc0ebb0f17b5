#!/usr/bin/env bash
# Fills the typical form (2 pages, 10 text fields, 1 seal) 50 times and
# prints the median per fill next to the floor of opening and saving it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target fill_bench >/dev/null
"$here/build/bin/fill_bench"
