#!/usr/bin/env bash
# Fillable forms: a form of 4 text fields, a check box and a radio group
# filled from 1,000 rows of CP932 data. One PDF per row against the same
# rows written by the merge on the same pages without fields, with a
# template whose run-time inputs stand where the fields do; the combined
# (flattened) file against `qpdf --empty --pages` of 1,000 copies, and its
# bytes per row; for reference, pdftk filling and flattening 100 rows, per
# row, when pdftk is installed (scripts/setup.sh --bench). Wall times, the
# two sides of each ratio alternated, median of 5.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh" --bench
"$here/scripts/build.sh"
cmake --build "$here/build" --target fill_bench merge_bench kakiro-fill >/dev/null
fill="$here/build/bin/kakiro-fill"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"
"$here/build/bin/fill_bench" --prepare-fillable "$work"
"$here/build/bin/merge_bench" --csv 1000 "$work/rows.csv"
mkdir "$work/fields" "$work/flat"
jobs=$(nproc)

source "$here/bench/wall_time.sh"

read -r fields flat < <(alternate "$fill" --jobs "$jobs" --data "$work/rows.csv" --out-dir "$work/fields" "$work/fillable.pdf" \
  -- "$fill" --template "$work/flat.kktpl.json" --jobs "$jobs" --data "$work/rows.csv" --out-dir "$work/flat" "$work/flat.pdf")
written=$(find "$work/fields" -name '*.pdf' | wc -l)
pages=()
for _ in $(seq 1000); do pages+=("$work/fillable.pdf"); done
read -r combined qpdf < <(alternate "$fill" --data "$work/rows.csv" --combined "$work/all.pdf" "$work/fillable.pdf" \
  -- qpdf --empty --pages "${pages[@]}" -- "$work/qpdf.pdf")
form_bytes=$(stat -c %s "$work/fillable.pdf")
all_bytes=$(stat -c %s "$work/all.pdf")

pdftk_line="pdftk: not installed"
if command -v pdftk >/dev/null; then
  mkdir "$work/pdftk"
  for i in $(seq 1 100); do
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<xfdf xmlns="http://ns.adobe.com/xfdf/"><fields>%s</fields></xfdf>\n' \
      "<field name=\"件名\"><value>見積 No.$i</value></field><field name=\"氏名\"><value>髙橋 太郎</value></field><field name=\"住所\"><value>大阪府大阪市北区梅田1-2-3</value></field><field name=\"会社\"><value>㈱サンプル商事</value></field><field name=\"同意\"><value>Yes</value></field><field name=\"区分\"><value>A</value></field>" \
      > "$work/pdftk/$i.xfdf"
  done
  start=$(date +%s%N)
  for i in $(seq 1 100); do
    pdftk "$work/fillable.pdf" fill_form "$work/pdftk/$i.xfdf" output "$work/pdftk/$i.pdf" flatten >/dev/null 2>&1 || true
  done
  end=$(date +%s%N)
  pdftk_line="pdftk fill_form flatten: $(( (end - start) / 100000000 )) ms per row (100 rows, a process per row)"
fi

awk -v fields="$fields" -v flat="$flat" -v written="$written" -v combined="$combined" -v qpdf="$qpdf" \
    -v form="$form_bytes" -v all="$all_bytes" 'BEGIN {
  printf "fields: 1000 rows in %d ms, ratio %.2f (template on the same pages without fields: %d ms; %d files written)\n", fields, fields / flat, flat, written
  printf "fields combined: 1000 rows in %d ms, ratio %.2f (qpdf --empty --pages: %d ms)\n", combined, combined / qpdf, qpdf
  printf "bytes per row: %d\n", (all - form) / 1000
}'
echo "$pdftk_line"
