#!/usr/bin/env bash
# Choosing among 100 templates for a 20-page PDF (`kakiro-fill --folder
# ... --dry-run`) against `mutool draw -F txt` reading the same PDF's text,
# as whole processes: CPU time, alternating, median of 21.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target detect_bench process_ratio kakiro-fill >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
"$here/build/bin/detect_bench" "$work"
"$here/build/bin/kakiro-fill" --folder "$work/templates" --dry-run "$work/forms.pdf"
read -r ours floor ratio < <("$here/build/bin/process_ratio" 21 \
  -- "$here/build/bin/kakiro-fill" --folder "$work/templates" --dry-run "$work/forms.pdf" \
  -- mutool draw -q -F txt -o /dev/null "$work/forms.pdf")
echo "detect: $ours ms (100 templates, 20 pages)"
echo "mutool draw -F txt: $floor ms"
echo "ratio: $ratio"
