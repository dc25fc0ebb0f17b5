#!/usr/bin/env bash
# The page editor on a generated 300-page PDF: thumbnails against
# `mutool draw`, writing against `qpdf --pages`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target pages_bench >/dev/null
"$here/build/bin/pages_bench"
