#!/usr/bin/env bash
# kakiro-fill on generated stand-ins of the real-world corpus (a 13-page
# form of ~100 widgets, 500 small pages, a scanned file, the typical form),
# and on the real with_combed_fields.pdf where ../shared/forms holds it,
# one text field each, against `mutool clean -ggz` of the same file: CPU
# time, alternating, median of 21 runs. Prints `ratio: R` per file and the
# worst. Targets: worst ≤ 2.0, the widget form ≤ 1.5.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" kakiro-fill corpus_files process_ratio >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
"$here/build/bin/corpus_files" "$work"
worst=0
for name in widgets many scanned typical; do
  pdf="$work/$name.pdf"
  read -r fill clean ratio < <("$here/build/bin/process_ratio" 21 \
    -- "$here/build/bin/kakiro-fill" --template "$work/one.kktpl.json" "$pdf" \
    -- mutool clean -ggz "$pdf" "$work/clean.pdf")
  echo "$name.pdf: kakiro-fill $fill ms CPU, mutool clean -ggz $clean ms, ratio: $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
done
# The real fillable form (pdf-lib's test form: 13 pages, 728 widgets, comb
# fields), where the shared folder beside the project has it.
real="$here/../shared/forms/with_combed_fields.pdf"
if [ -f "$real" ]; then
  cp "$real" "$work/with_combed_fields.pdf"   # the outputs go beside it, in the work folder
  read -r fill clean ratio < <("$here/build/bin/process_ratio" 11 \
    -- "$here/build/bin/kakiro-fill" --template "$work/one.kktpl.json" "$work/with_combed_fields.pdf" \
    -- mutool clean -ggz "$work/with_combed_fields.pdf" "$work/clean.pdf")
  echo "with_combed_fields: kakiro-fill $fill ms CPU, mutool clean -ggz $clean ms, ratio $ratio"
  worst=$(awk -v a="$worst" -v b="$ratio" 'BEGIN { print (b > a ? b : a) }')
fi
echo "worst: $worst"
