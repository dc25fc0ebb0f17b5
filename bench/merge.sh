#!/usr/bin/env bash
# 差し込み of the typical form of bench/fill.sh (10 texts and a seal) with
# 1,000 rows of CP932 data: one PDF per row against the batch filling
# 1,000 copies of the form with the same answer (same jobs); one PDF of all
# rows against `qpdf --empty --pages` putting 1,000 copies of the form in
# one file, and its bytes per row; then the peak memory of a 100,000-row
# file with --rows 1-200 and when its first output appears, and of a
# combined file of 20,000 rows; the same 1,000 rows from an Excel workbook
# against the CSV, and a 100,000-row sheet's memory; two shards of 500 rows
# side by side against one run of 1,000. Wall times, the two
# sides of each ratio alternated, median of 5.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
cmake --build "$here/build" --target fill_bench merge_bench kakiro-fill >/dev/null
fill="$here/build/bin/kakiro-fill"
tool="$here/build/bin/merge_bench"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work"   # the seal is registered here, never in the real home
"$here/build/bin/fill_bench" --prepare "$work"
"$tool" --csv 1000 "$work/rows.csv"
"$tool" --csv 100000 "$work/large.csv"
mkdir "$work/copies" "$work/rows"
for i in $(seq -w 1 1000); do cp "$work/form.pdf" "$work/copies/form$i.pdf"; done
tpl=(--template "$work/typical.kktpl.json")
jobs=$(nproc)

source "$here/bench/wall_time.sh"

read -r merge batch < <(alternate "$fill" "${tpl[@]}" --jobs "$jobs" --data "$work/rows.csv" --out-dir "$work/rows" "$work/form.pdf" \
  -- "$fill" "${tpl[@]}" --jobs "$jobs" --answer "件名=見積 No.1" "$work"/copies/form*.pdf)
written=$(find "$work/rows" -name '*.pdf' | wc -l)
pages=()
for _ in $(seq 1000); do pages+=("$work/form.pdf"); done
read -r combined qpdf < <(alternate "$fill" "${tpl[@]}" --data "$work/rows.csv" --combined "$work/all.pdf" "$work/form.pdf" \
  -- qpdf --empty --pages "${pages[@]}" -- "$work/qpdf.pdf")
form_bytes=$(stat -c %s "$work/form.pdf")
all_bytes=$(stat -c %s "$work/all.pdf")
read -r first total peak < <("$tool" --watch "$work/rows/form_001_記入済.pdf" -- \
  "$fill" "${tpl[@]}" --data "$work/large.csv" --rows 1-200 --out-dir "$work/rows" "$work/form.pdf")
rm -f "$work"/rows/*.pdf
read -r first total peak < <("$tool" --watch "$work/rows/form_001_記入済.pdf" -- \
  "$fill" "${tpl[@]}" --data "$work/large.csv" --rows 1-200 --out-dir "$work/rows" "$work/form.pdf")

# The same 1,000 rows from Excel's own workbook against the CSV, and the
# memory of a 100,000-row sheet of which 200 rows are filled.
"$tool" --xlsx 1000 "$work/rows.xlsx"
"$tool" --xlsx 100000 "$work/large.xlsx"
read -r from_xlsx from_csv < <(alternate "$fill" "${tpl[@]}" --jobs "$jobs" --data "$work/rows.xlsx" --out-dir "$work/rows" "$work/form.pdf" \
  -- "$fill" "${tpl[@]}" --jobs "$jobs" --data "$work/rows.csv" --out-dir "$work/rows" "$work/form.pdf")
rm -f "$work"/rows/*.pdf
read -r _ _ xlsx_peak < <("$tool" --watch "$work/rows/form_001_記入済.pdf" -- \
  "$fill" "${tpl[@]}" --data "$work/large.xlsx" --rows 1-200 --out-dir "$work/rows" "$work/form.pdf")

# The memory of a combined file of 20,000 rows, written a row at a time.
"$tool" --csv 20000 "$work/rows20k.csv"
read -r _ _ combined_peak < <("$tool" --watch "$work/all20k.pdf" -- \
  "$fill" "${tpl[@]}" --data "$work/rows20k.csv" --combined "$work/all20k.pdf" "$work/form.pdf")

# Runs past one machine: the same 1,000 rows as two shards of 500 side by
# side (as two hosts run them) against one run of 1,000, each with --jobs 1;
# then the same two shards started by GNU parallel, whose own start-up is
# in its figure.
mkdir -p "$work/shards"
shard_args=("${tpl[@]}" --jobs 1 --data "$work/rows.csv" --out-dir "$work/shards")
two_shards() {
  "$fill" "${shard_args[@]}" --shard 1/2 "$work/form.pdf" >/dev/null 2>&1 &
  "$fill" "${shard_args[@]}" --shard 2/2 "$work/form.pdf" >/dev/null 2>&1
  wait
}
read -r shards one_run < <(alternate two_shards \
  -- "$fill" "${tpl[@]}" --jobs 1 --data "$work/rows.csv" --out-dir "$work/rows" "$work/form.pdf")
read -r by_parallel _ < <(alternate parallel --will-cite -q "$fill" "${shard_args[@]}" --shard "{}/2" "$work/form.pdf" ::: 1 2 -- true)
sharded=$(find "$work/shards" -name '*.pdf' | wc -l)

awk -v merge="$merge" -v batch="$batch" -v written="$written" -v combined="$combined" -v qpdf="$qpdf" \
    -v form="$form_bytes" -v all="$all_bytes" -v first="$first" -v total="$total" -v peak="$peak" \
    -v large="$(stat -c %s "$work/large.csv")" -v combined_peak="$combined_peak" \
    -v from_xlsx="$from_xlsx" -v from_csv="$from_csv" -v xlsx_peak="$xlsx_peak" \
    -v shards="$shards" -v one_run="$one_run" -v sharded="$sharded" -v by_parallel="$by_parallel" 'BEGIN {
  printf "merge: 1000 rows in %d ms, ratio %.2f (batch of 1000 copies: %d ms; %d files written)\n", merge, merge / batch, batch, written
  printf "combined: 1000 rows in %d ms, ratio %.2f (qpdf --empty --pages: %d ms)\n", combined, combined / qpdf, qpdf
  printf "combined bytes per row: %d\n", (all - form) / 1000
  printf "memory: %.0f MB (100000-row CSV of %.1f MB, --rows 1-200: first row written at %d ms, all in %d ms)\n", peak, large / 1e6, first, total
  printf "combined memory: %.0f MB (20000 rows in one PDF)\n", combined_peak
  printf "xlsx: 1000 rows in %d ms, ratio %.2f (the same rows from CSV: %d ms)\n", from_xlsx, from_xlsx / from_csv, from_csv
  printf "xlsx memory: %.0f MB (100000-row sheet, --rows 1-200)\n", xlsx_peak
  printf "shards: 2 x 500 rows in %d ms, ratio %.2f (one run of 1000: %d ms; %d files written; under GNU parallel: %d ms)\n", shards, shards / one_run, one_run, sharded, by_parallel
}'
