#!/usr/bin/env bash
# The page editor on a generated 300-page PDF: thumbnails against
# `mutool draw`, writing against `qpdf --pages`; then the first screen of
# thumbnails and the longest stall of the window for a 50-page scanned file
# and a 1,000-page text file; then 2 x 500 pages of a duplex scan put
# together and written against `qpdf --collate`, and 100 scanned JPEGs
# added as pages and written against `img2pdf`; the thumbnails rendered
# while scrolling 1,000 pages to the end and back; and, in a process of
# its own, the peak memory with the 50 scanned and 1,000 text pages open.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" --bench
"$here/scripts/build.sh"
cmake --build "$here/build" --target pages_bench >/dev/null
"$here/build/bin/pages_bench"
